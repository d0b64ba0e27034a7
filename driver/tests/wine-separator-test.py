#!/usr/bin/env python3
"""The Windows driver takes its separator from the user's setting, as Windows keeps it in the
registry (HKCU\\Control Panel\\International, sDecimal): set there, under Wine, to ",", "." and
a value of two characters, it shows in the display the decimal key builds. The setting in force
before is put back.

    wine-separator-test.py RUNNER... -- DRIVER_EXE

RUNNER is the command that runs a Windows program in the build's Wine prefix (tools/wine-run.sh
and the prefix).
"""

import os
import subprocess
import sys

KEY = r"HKCU\Control Panel\International"
# The registry's value, and the separator the driver must take from it. The middle dot is one
# byte in the ANSI code page but two in UTF-8: the wide reading refuses it.
CASES = [(",", ","), (".", "."), ("';", "."), ("'", "'"), ("\u00b7", ".")]
# Wine reads its command line in the Unix locale's character set.
UTF8 = dict(os.environ, LC_ALL="C.UTF-8")


def main():
    split = sys.argv.index("--")
    runner, driver = sys.argv[1:split], sys.argv[split + 1]

    def reg(*args):
        return subprocess.run(runner + ["reg", *args], capture_output=True, text=True, env=UTF8)

    def set_decimal(value):
        subprocess.run(runner + ["reg", "add", KEY, "/v", "sDecimal", "/t", "REG_SZ",
                                 "/d", value, "/f"], check=True, capture_output=True, env=UTF8)

    before = None
    for line in reg("query", KEY, "/v", "sDecimal").stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[0] == "sDecimal":
            before = parts[2] if len(parts) == 3 else ""
    failed = False
    try:
        for value, expected in CASES:
            set_decimal(value)
            run = subprocess.run(runner + [driver], input=b"1\n,\n5\n", capture_output=True)
            last = run.stdout.decode("utf-8", "replace").splitlines()[-1:] or [""]
            want = f"display=1{expected}5"
            ok = run.returncode == 0 and last[0].endswith(" " + want)
            print(f"sDecimal {value!r}: {'ok' if ok else 'FAILED'}: {last[0]!r}, expected {want!r}")
            failed |= not ok
    finally:
        if before is not None:
            set_decimal(before)
        else:
            reg("delete", KEY, "/v", "sDecimal", "/f")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
