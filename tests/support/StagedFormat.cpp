#include "tests/support/StagedFormat.h"

#include <bit>
#include <cstring>
#include <vector>

#include "tests/support/BigNatural.h"

namespace tsifromer {

namespace {

// A positive value significand × 2^(exponent − 63), the integer bit of the significand set,
// the exponent unbounded: the 80-bit format's values and the exact results between roundings.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

// An unsigned integer of 128 bits, of two halves: the exact products and quotients before they
// are rounded (the 32-bit build has no 128-bit type of its own).
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    bool Bit(int index) const {
        return ((index >= 64 ? high >> (index - 64) : low >> index) & 1) != 0;
    }
    bool AnyBitBelow(int index) const {
        if (index >= 64) return low != 0 || (high & ((std::uint64_t{1} << (index - 64)) - 1)) != 0;
        return (low & ((std::uint64_t{1} << index) - 1)) != 0;
    }
    int TopBit() const {  // of a nonzero value
        return high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(low);
    }
    // The 64 bits from index up (index + 63 <= TopBit()).
    std::uint64_t BitsFrom(int index) const {
        if (index == 0) return low;
        if (index >= 64) return high >> (index - 64);
        return low >> index | high << (64 - index);
    }
};

Wide Product(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// The nearest Extended, ties to even, to value × 2^bit0, plus a little more when sticky (a
// nonzero remainder below bit 0). A sticky value has 66 bits or more, so that its round bit
// lies above the remainder.
Extended Rounded(Wide value, int bit0, bool sticky = false) {
    const int top = value.TopBit();
    if (top <= 63) return {value.low << (63 - top), bit0 + top};
    const int shift = top - 63;
    std::uint64_t significand = value.BitsFrom(shift);
    int exponent = bit0 + top;
    const bool roundBit = value.Bit(shift - 1);
    const bool below = sticky || value.AnyBitBelow(shift - 1);
    if (roundBit && (below || (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {significand, exponent};
}

Extended Multiply(Extended a, Extended b) {
    return Rounded(Product(a.significand, b.significand), a.exponent + b.exponent - 126);
}

// By long division, one bit at a time, of a's significand followed by 66 zero bits: enough
// quotient bits for the round bit, and the remainder for what lies below it.
Extended Divide(Extended a, Extended b) {
    constexpr int kExtraBits = 66;
    Wide quotient;
    std::uint64_t remainder = 0;
    for (int i = 63 + kExtraBits; i >= 0; --i) {
        const bool carry = (remainder >> 63) != 0;
        const std::uint64_t bit = i >= kExtraBits ? (a.significand >> (i - kExtraBits)) & 1 : 0;
        remainder = remainder << 1 | bit;
        const bool fits = carry || remainder >= b.significand;
        if (fits) remainder -= b.significand;  // modulo 2^64: the true difference is below b
        quotient.high = quotient.high << 1 | quotient.low >> 63;
        quotient.low = quotient.low << 1 | (fits ? 1 : 0);
    }
    return Rounded(quotient, a.exponent - b.exponent - kExtraBits, remainder != 0);
}

// The integer nearest to a value below 2^63, ties to even.
std::uint64_t NearestInteger(Extended x) {
    const int shift = 63 - x.exponent;
    if (shift <= 0) return x.significand << -shift;
    if (shift > 64) return 0;  // below one half
    const std::uint64_t integer = shift == 64 ? 0 : x.significand >> shift;
    const bool roundBit = (x.significand >> (shift - 1) & 1) != 0;
    const bool below = (x.significand & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    return integer + (roundBit && (below || (integer & 1) != 0));
}

Extended FromInteger(std::uint64_t n) {
    return Rounded(Wide{0, n}, 0);
}

// The power-of-ten tables: each power of ten rounded to a 64-bit significand from its exact
// value.
class PowersOfTen {
  public:
    PowersOfTen() {
        BigNatural power(1);
        for (int k = 0; k <= 4608; ++k, power.MultiplyBy(10)) {
            if (k < 32)
                units_[k] = Entry(power);
            else if (k % 32 == 0 && k < 512)
                thirtyTwos_[k / 32] = Entry(power);
            else if (k % 512 == 0)
                fiveTwelves_[k / 512] = Entry(power);
        }
    }

    // x × 10^p, or x ÷ 10^-p, by the three factors in their order, each step rounded. The
    // formats's scalings stay far inside |p| < 5120.
    Extended Scale(Extended x, int p) const {
        if (p == 0) return x;
        const int q = p < 0 ? -p : p;
        const Extended factors[] = {units_[q % 32], thirtyTwos_[q / 32 % 16],
                                    fiveTwelves_[q / 512]};
        const bool used[] = {true, q / 32 % 16 != 0, q / 512 != 0};
        for (int i = 0; i < 3; ++i)
            if (used[i]) x = p > 0 ? Multiply(x, factors[i]) : Divide(x, factors[i]);
        return x;
    }

  private:
    static Extended Entry(const BigNatural& power) {
        const Float80Bits bits = power.RoundedToExtended();
        return {bits.significand, bits.ExponentField() - Float80Bits::kExponentBias};
    }

    Extended units_[32] = {};
    Extended thirtyTwos_[16] = {};
    Extended fiveTwelves_[10] = {};
};

const PowersOfTen& Powers() {
    static const PowersOfTen powers;
    return powers;
}

}  // namespace

DecimalForm ToDecimalForm(Float80Bits value) {
    DecimalForm form;
    const int field = value.ExponentField();
    if (field == 0) return form;  // zero and every extended subnormal
    if (field == Float80Bits::kExponentMask) {
        if (!value.IntegerBit() || (value.significand & Float80Bits::kFractionMask) == 0) {
            form.PointPos = DecimalForm::kInfinity;
            form.IsNegative = value.Negative();
        } else {
            form.PointPos = DecimalForm::kNaN;
        }
        return form;
    }

    // The estimate: floor(b × 19728 / 65536) + 1, the floor toward minus infinity.
    const int b = field - Float80Bits::kExponentBias;
    const int product = b * 19728;
    int e = product / 65536 - (product % 65536 < 0 ? 1 : 0) + 1;

    // |v| × 10^(18 − e), the value exactly as the pattern holds it (an unnormal's too), then
    // its nearest integer, and if that reaches 10^18 the 80-bit quotient by ten, rounded again.
    std::uint64_t n = 0;
    if (value.significand != 0) {
        const int leadingZeros = std::countl_zero(value.significand);
        const Extended magnitude{value.significand << leadingZeros, b - leadingZeros};
        n = NearestInteger(Powers().Scale(magnitude, 18 - e));
        if (n >= 1000000000000000000) {
            n = NearestInteger(Divide(FromInteger(n), FromInteger(10)));
            ++e;
        }
    }
    form.PointPos = static_cast<std::int16_t>(e);
    form.IsNegative = value.Negative();
    for (int i = 17; i >= 0; --i, n /= 10) form.DigitString[i] = static_cast<char>('0' + n % 10);
    return form;
}

void RoundToFifteenDigits(DecimalForm& form) {
    char* const d = form.DigitString;
    const std::size_t length = strnlen(d, sizeof form.DigitString - 1);
    if (length <= 15) return;
    if (d[15] >= '5') {
        // Positions that carry out of "9" are dropped, so no trailing zero arises.
        int i = 14;
        while (i >= 0 && d[i] == '9') --i;
        if (i < 0) {
            d[0] = '1';
            d[1] = '\0';
            ++form.PointPos;
            return;
        }
        ++d[i];
        d[i + 1] = '\0';
        return;
    }
    int end = 15;
    while (end > 0 && d[end - 1] == '0') --end;
    d[end] = '\0';
}

std::string LayOutDecimalForm(const DecimalForm& rounded, char separator) {
    if (rounded.PointPos == DecimalForm::kInfinity) return rounded.IsNegative ? "-INF" : "INF";
    if (rounded.PointPos == DecimalForm::kNaN) return "NAN";
    const std::string d(rounded.DigitString,
                        strnlen(rounded.DigitString, sizeof rounded.DigitString - 1));
    if (d.empty()) return "0";
    const int e = rounded.PointPos;
    const int count = static_cast<int>(d.size());
    std::string text = rounded.IsNegative ? "-" : "";
    if (e > 15 || e < -3) {
        text += d[0];
        if (count > 1) text += separator + d.substr(1);
        text += "E" + std::to_string(e - 1);
    } else if (e <= 0) {
        text += "0" + std::string(1, separator) + std::string(-e, '0') + d;
    } else if (count <= e) {
        text += d + std::string(e - count, '0');
    } else {
        text += d.substr(0, e) + separator + d.substr(e);
    }
    return text;
}

}  // namespace tsifromer
