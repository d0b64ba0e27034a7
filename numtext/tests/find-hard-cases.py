#!/usr/bin/python3
# Finds the hard rows of ParseTest.cpp and FormatTest.cpp with exact rational arithmetic, each
# rounding of the conversions' steps done by hand: nothing here runs the product's code or the
# x87. Prints the rows it finds; run it again after changing a rule and compare.
#
#   mantissa  the texts whose digits, read as one integer with every step rounded to a 64-bit
#             significand, come closest to the largest extended value and first overflow; and
#             that none comes to the largest itself
#   bound     texts of 20 and 21 digits about 2^64, where M stops being exact
#   scaled    an exact mantissa times 10^4913 coming to the same three outcomes
#   ties      widened doubles and extended values whose 18-digit integer is found as a
#             19-digit one ending in 4995, so that its division by 10 is a tie decided by parity
#             and decides the 16th digit

import random
import struct
import sys
from fractions import Fraction

BIAS = 16383
LARGEST = ((1 << 64) - 1) << (16383 - 63)  # the largest extended value, an integer


def round64(x):
    """The nearest value with a 64-bit significand, ties to even, of a positive Fraction, as
    (significand, binary exponent of its top bit); the exponent range is not bounded."""
    x = Fraction(x)
    n, d = x.numerator, x.denominator
    e = n.bit_length() - d.bit_length()
    if (n << max(0, -e)) < (d << max(0, e)):
        e -= 1
    # x = q × 2^(e − 63) + rest, q of 64 bits.
    shift = 63 - e
    num = n << shift if shift >= 0 else n
    den = d if shift >= 0 else d << -shift
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q & 1):
        q += 1
        if q == 1 << 64:
            q >>= 1
            e += 1
    return q, e


def value(sig_exp):
    sig, e = sig_exp
    return Fraction(sig) * Fraction(2) ** (e - 63)


def rounded(x):
    return value(round64(x))


def pattern(x, negative=False):
    """The 80-bit pattern of a positive Fraction that is a normal extended value."""
    sig, e = round64(x)
    assert value((sig, e)) == x and 1 <= e + BIAS <= 0x7FFE, x
    return (0x8000 if negative else 0) | (e + BIAS), sig


# The power-of-ten tables, each entry the power rounded to a 64-bit significand.
def table_power(k):
    return rounded(Fraction(10) ** k)


def scale(x, p):
    """ScaleByPowerOfTen: the factors 10^(p mod 32), 10^(32·((p div 32) mod 16)) and
    10^(512·(p div 512)) in this order, each product or quotient rounded; None for infinity."""
    if p == 0:
        return x
    q = abs(p)
    factors = [table_power(q % 32)]
    if (q // 32) % 16:
        factors.append(table_power(32 * ((q // 32) % 16)))
    if q // 512:
        factors.append(table_power(512 * (q // 512)))
    for f in factors:
        x = rounded(x * f if p > 0 else x / f)
        if x > LARGEST:
            return None
    return x


def mantissa(digits):
    """M = M × 10, M = M + digit, each step rounded; None once it overflows."""
    m = Fraction(0)
    for c in digits:
        m = rounded(m * 10) if m else Fraction(0)
        if m > LARGEST:
            return None
        m = rounded(m + int(c)) if m + int(c) else Fraction(0)
        if m > LARGEST:
            return None
    return m


def describe(x):
    if x is None:
        return "overflows"
    if x == LARGEST:
        return "the largest"
    if x == rounded(LARGEST - Fraction(2) ** (16383 - 63)):
        return "one below the largest"
    return "{0x%04X, 0x%016X}" % pattern(x)


def times_ten_preimages(sig, e):
    """The values y with a 64-bit significand whose 10 × y rounds to sig × 2^(e − 63)."""
    out = []
    for ey in (e - 4, e - 3):
        lo = ((sig - 1) << (e - ey)) // 10
        for k in range(max(lo, 1 << 63), min(((sig + 1) << (e - ey)) // 10 + 2, 1 << 64)):
            if round64(Fraction(10 * k) * Fraction(2) ** (ey - 63)) == (sig, e):
                out.append((k, ey))
    return out


def mantissa_rows():
    # Past 2^70 a digit added is below half a unit and changes nothing, so the outcome depends on
    # the first 20 digits and the count of the rest; the rest are written as zeros.
    rest = 4933 - 20
    target = LARGEST // 10**rest
    previous = None
    for prefix in range(target - 5, target + 5):
        m = mantissa(str(prefix) + "0" * rest)
        if m is None:
            print(f'mantissa: "{previous[0]}" + {rest} zeros: {describe(previous[1])}')
            print(f'mantissa: "{prefix}" + {rest} zeros: overflows')
            break
        previous = prefix, m
    # No digits reach the largest value itself: followed back through the roundings of M × 10,
    # the chains that end there die out within a few steps, long before 2^70.
    frontier, depth = {((1 << 64) - 1, 16383)}, 0
    while frontier:
        frontier = {y for t in frontier for y in times_ten_preimages(*t)}
        depth += 1
    print(f"mantissa: no M × 10 chain longer than {depth - 1} steps ends at the largest value")


def bound_rows():
    for digits in ("18446744073709551615", "18446744073709551616", "18446744073709551619",
                   "18446744073709551621", "184467440737095516159"):
        print(f'bound: "{digits}": {describe(mantissa(digits))}')


def scaled_rows():
    k = 4913
    target = LARGEST // 10**k
    found = {}
    for m in range(target - 30, target + 30):
        outcome = describe(scale(Fraction(m), k))
        if outcome in ("the largest", "one below the largest", "overflows"):
            found.setdefault(outcome, m)
    for outcome, m in sorted(found.items()):
        print(f'scaled: "{m}E{k}": {outcome}')


def eighteen_digits(x, b):
    """Stage 1 for a positive Fraction x whose unbiased binary exponent is b: (N, e)."""
    e = (b * 19728) // 65536 + 1  # Python's // is the floor
    s = scale(x, 18 - e)
    n = round(s)  # Python rounds a Fraction's half to even
    if n >= 10**18:
        n = round(rounded(Fraction(n) / table_power(1)))
        e += 1
    return n, e


def text(n, e, negative):
    """Stages 2 and 3 with the comma, from the 18 digits."""
    digits = "%018d" % n
    if digits[15] >= "5":
        head = str(int(digits[:15]) + 1)
        if len(head) > 15:
            head, e = "1", e + 1
    else:
        head = digits[:15]
    d = head.rstrip("0") if head != "0" * 15 else ""
    sign = "-" if negative else ""
    if e > 15 or e < -3:
        return sign + d[0] + ("," + d[1:] if len(d) > 1 else "") + "E" + str(e - 1)
    if e <= 0:
        return sign + "0," + "0" * -e + d
    if len(d) <= e:
        return sign + d + "0" * (e - len(d))
    return sign + d[:e] + "," + d[e:]


def tie_rows(count):
    """Draws 19-digit integers ending in 4995 in decades where the estimate e is one too low,
    takes the double or the extended value nearest each, and keeps those whose first integer is
    the one drawn."""
    rng = random.Random(19)
    found = {"double": 0, "extended": 0}
    while min(found.values()) < count:
        m = rng.randrange(-300, 300)
        b = 0  # the binade of 10^m: 2^b <= 10^m < 2^(b + 1)
        while Fraction(2) ** b > Fraction(10) ** m:
            b -= 1
        while Fraction(2) ** (b + 1) <= Fraction(10) ** m:
            b += 1
        if (b * 19728) // 65536 + 1 != m:
            continue  # e is right here, and N has 18 digits
        top = Fraction(2) ** (b + 1) * 10 ** (18 - m)  # N of the binade stays below this
        if top <= 10**18 + 10**4:
            continue
        wanted = 10**4 * rng.randrange(10**14, int(top) // 10**4) + 4995
        kind = "double" if found["double"] < count else "extended"
        wanted_value = Fraction(wanted) * Fraction(10) ** (m - 18)
        x = Fraction(float(wanted_value)) if kind == "double" else rounded(wanted_value)
        if not Fraction(2) ** b <= x < Fraction(2) ** (b + 1):
            continue
        if round(scale(x, 18 - m)) != wanted:
            continue
        n, e = eighteen_digits(x, b)
        negative = rng.random() < 0.5
        if kind == "double":
            bits = struct.unpack("<Q", struct.pack("<d", -float(x) if negative else float(x)))[0]
            label = "double 0x%016X" % bits
        else:
            label = "extended {0x%04X, 0x%016X}" % pattern(x, negative)
        found[kind] += 1
        print(f"tie: {label}: first N {wanted}, N {n}, e {e}: {text(n, e, negative)}")


if __name__ == "__main__":
    what = sys.argv[1:] or ["bound", "mantissa", "scaled", "ties"]
    if "bound" in what:
        bound_rows()
    if "mantissa" in what:
        mantissa_rows()
    if "scaled" in what:
        scaled_rows()
    if "ties" in what:
        tie_rows(3)
