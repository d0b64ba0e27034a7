#!/usr/bin/env python3
"""Writes a command file for tsifromer-keys, the same bytes for the same arguments.

    make-command-file.py [--seed N] [--mixed N] [--formats N] [--parses N] [--keys N] OUT

The file begins with "sep ," so that no answer depends on the machine's locale, then holds, in
this order: --mixed lines of every kind of command shuffled together, --formats "format HEX20"
lines, --parses "parse TEXT" lines and --keys key sequences (each a "c" followed by up to 12
keys, with a "set" now and then). Values cover the whole 80-bit range, its edges and its
non-canonical encodings; texts cover what the keys build, what a user types or pastes, and junk.
"""

import argparse
import random

KEYS = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ",", "\u0441", "c",
        "+", "-", "*", "/", "=", "sqr", "sqrt", "sin", "cos", "tg", "ctg"]
# Separators a settings change may bring: none of them is part of a number.
SEPARATORS = [",", ".", "'", "", "ab", "\u066b"]
UNKNOWN = ["foo", "setx", " 1", "1 ", "SQR", "sep", "format 12", "format", "=\t", "\u0421"]


def hex20(rng):
    kind = rng.random()
    sign = rng.getrandbits(1) << 15
    if kind < 0.5:  # a normal value around the double range, where results live
        exponent = 16383 + rng.randint(-1100, 1100)
        significand = (1 << 63) | rng.getrandbits(63)
    elif kind < 0.7:  # anywhere in the extended range
        exponent = rng.randint(1, 32766)
        significand = (1 << 63) | rng.getrandbits(63)
    elif kind < 0.8:  # short significands: integers and round decimals
        exponent = 16383 + rng.randint(0, 60)
        significand = (1 << 63) | (rng.getrandbits(20) << 43)
    else:  # zeros, subnormals, infinities, NaNs and the encodings without the integer bit
        exponent = rng.choice([0, 0, 32767, 32767, rng.randint(1, 32766)])
        significand = rng.choice([0, 1 << 63, (1 << 63) | 1, (3 << 62), 1 << 62,
                                  rng.getrandbits(63), rng.getrandbits(64)])
    return f"{sign | exponent:04X}{significand:016X}"


def number_text(rng, sep):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 18)))
    text = digits
    if rng.random() < 0.5:
        text = digits[: rng.randint(0, len(digits))] + sep + digits[rng.randint(0, len(digits)):]
    if rng.random() < 0.3:
        text += rng.choice("Ee") + rng.choice(["", "+", "-"]) + str(rng.randint(0, 5000))
    if rng.random() < 0.3:
        text = "-" + text
    if rng.random() < 0.1:
        text = " " * rng.randint(1, 3) + text + " " * rng.randint(0, 2)
    return text


def display_text(rng):
    r = rng.random()
    if r < 0.6:
        return number_text(rng, ",")
    if r < 0.7:
        return number_text(rng, ".")
    if r < 0.8:
        return rng.choice(["", " ", "-", ",", "E5", "1E", "--5", "-,", "INF", "NAN", "0x10",
                           "1,5,5", "\u0441", "\ufffd", "1 2", "+1", "00000000000000000001"])
    if r < 0.9:
        return "".join(rng.choice("0123456789,.-+Ee ") for _ in range(rng.randint(1, 30)))
    return "0," + "0" * rng.randint(0, 400) + "1"


def mixed_line(rng):
    r = rng.random()
    if r < 0.55:
        return rng.choice(KEYS)
    if r < 0.67:
        text = display_text(rng)
        return "set " + text if text or rng.random() < 0.5 else "set"
    if r < 0.70:
        return "sep " + rng.choice(SEPARATORS)
    if r < 0.82:
        return "format " + hex20(rng)
    if r < 0.97:
        return "parse " + display_text(rng)
    return rng.choice(UNKNOWN)


def key_sequence(rng):
    lines = ["c"]
    if rng.random() < 0.2:
        lines.append("set " + display_text(rng))
    lines += [rng.choice(KEYS) for _ in range(rng.randint(1, 12))]
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--mixed", type=int, default=0)
    parser.add_argument("--formats", type=int, default=0)
    parser.add_argument("--parses", type=int, default=0)
    parser.add_argument("--keys", type=int, default=0)
    parser.add_argument("out")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = ["sep ,"]
    lines += [mixed_line(rng) for _ in range(args.mixed)]
    lines += ["format " + hex20(rng) for _ in range(args.formats)]
    lines += ["parse " + display_text(rng) for _ in range(args.parses)]
    for _ in range(args.keys):
        lines += key_sequence(rng)
    with open(args.out, "wb") as out:
        out.write("".join(line + "\n" for line in lines).encode("utf-8"))


if __name__ == "__main__":
    main()
