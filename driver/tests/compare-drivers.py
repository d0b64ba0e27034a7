#!/usr/bin/env python3
"""Runs two builds of tsifromer-keys on the same command files and compares their answers byte
for byte: the Windows driver under Wine against the Linux one, say.

    compare-drivers.py [--mixed N] [--formats N] [--parses N] [--keys N] [--seed N] [--work DIR]
                       REFERENCE -- CANDIDATE...

REFERENCE is the program taken as right; CANDIDATE the command that runs the other one (a Wine
runner and the .exe, for instance). The command files come from make-command-file.py, one per
kind of command (and one of them all mixed), each beginning with "sep ," so that no answer depends on the machine's locale.
On a difference the first differing answer line of each is shown; the exit status is then 1.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def run(command, input_path, output_path):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
    for name in ("HOME", "WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINESERVER"):
        if name in os.environ:
            env[name] = os.environ[name]
    with open(input_path, "rb") as stdin, open(output_path, "wb") as stdout:
        return subprocess.run(command, stdin=stdin, stdout=stdout, env=env).returncode


def first_difference(a, b):
    """The 1-based number of the first line that differs, and that line of each (or None)."""
    a_lines = a.split(b"\n")
    b_lines = b.split(b"\n")
    for number, (x, y) in enumerate(zip(a_lines, b_lines), start=1):
        if x != y:
            return number, x, y
    number = min(len(a_lines), len(b_lines)) + 1
    return number, (a_lines[number - 1] if len(a_lines) >= number else None), \
        (b_lines[number - 1] if len(b_lines) >= number else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--mixed", type=int, default=2000)
    parser.add_argument("--formats", type=int, default=20000)
    parser.add_argument("--parses", type=int, default=20000)
    parser.add_argument("--keys", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--work", help="folder for the files (default: a temporary one)")
    parser.add_argument("reference")
    parser.add_argument("candidate", nargs="+")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as temporary:
        work = pathlib.Path(args.work or temporary)
        work.mkdir(parents=True, exist_ok=True)
        failed = False
        for kind in ("mixed", "formats", "parses", "keys"):
            count = getattr(args, kind)
            if count == 0:
                continue
            commands = work / f"{kind}.txt"
            counts = {"mixed": 0, "formats": 0, "parses": 0, "keys": 0, kind: count}
            subprocess.run([sys.executable, str(HERE / "make-command-file.py"),
                            "--seed", str(args.seed), "--mixed", str(counts["mixed"]),
                            "--formats", str(counts["formats"]),
                            "--parses", str(counts["parses"]),
                            "--keys", str(counts["keys"]), str(commands)], check=True)
            reference_out = work / f"{kind}.reference.out"
            candidate_out = work / f"{kind}.candidate.out"
            reference_code = run([args.reference], commands, reference_out)
            candidate_code = run(args.candidate, commands, candidate_out)
            a = reference_out.read_bytes()
            b = candidate_out.read_bytes()
            lines = a.count(b"\n")
            if reference_code != candidate_code:
                print(f"{kind}: exit status {reference_code} (reference) and {candidate_code}")
                failed = True
            if a == b:
                print(f"{kind}: {count} commands, {lines} answer lines, {len(a)} bytes: identical")
                continue
            failed = True
            number, x, y = first_difference(a, b)
            print(f"{kind}: answers differ, first at answer line {number}:")
            print(f"  reference: {x!r}")
            print(f"  candidate: {y!r}")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
