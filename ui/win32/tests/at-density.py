#!/usr/bin/env python3
"""Runs a command with Wine's screen density set: LogPixels in HKCU\\Control Panel\\Desktop,
which every Windows program of the prefix reads as it starts, the test program as well as the
one it tests. The value in force before is put back, and the command's exit status returned;
the command finds the density it runs at in TSIFROMER_TEST_DPI.

    at-density.py DPI RUNNER... -- COMMAND...

RUNNER is the command that runs a Windows program in the build's Wine prefix (tools/wine-run.sh
and the prefix).
"""

import os
import signal
import subprocess
import sys

KEY = r"HKCU\Control Panel\Desktop"


def main():
    dpi = sys.argv[1]
    split = sys.argv.index("--")
    runner, command = sys.argv[2:split], sys.argv[split + 1:]

    def reg(*args):
        return subprocess.run(runner + ["reg", *args], capture_output=True, text=True)

    def set_dpi(value):
        added = reg("add", KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(value), "/f")
        added.check_returncode()

    before = None
    for line in reg("query", KEY, "/v", "LogPixels").stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "LogPixels":
            before = int(parts[2], 0)
    # Put back even when CTest stops the run at its time-out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    set_dpi(dpi)
    try:
        return subprocess.run(command, env=dict(os.environ, TSIFROMER_TEST_DPI=dpi)).returncode
    finally:
        if before is not None:
            set_dpi(before)
        else:
            reg("delete", KEY, "/v", "LogPixels", "/f")


if __name__ == "__main__":
    sys.exit(main())
