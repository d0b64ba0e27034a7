#include "numtext/Format.h"

#include <bit>
#include <cstring>

#include "numtext/ConversionFpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/FormatStages.h"
#include "numtext/PowerOfTen.h"

namespace tsifromer {

namespace format_stages {

namespace {

constexpr std::uint64_t kTenTo14 = 100000000000000;
constexpr std::uint64_t kTenTo15 = 10 * kTenTo14;
constexpr std::uint64_t kTenTo18 = 1000 * kTenTo15;

// The value of a pattern whose integer bit is clear but whose exponent field is not 0 (an
// unnormal, which the x87 refuses as an operand), as a canonical pattern. Its value always
// fits exactly: shifted up to a normal one, or to an extended subnormal when the exponent
// field runs out first.
Float80Bits CanonicalMagnitude(int exponentField, std::uint64_t significand) {
    if (significand == 0) return Float80Bits{};
    const int shift = std::countl_zero(significand);
    if (exponentField - shift >= 1)
        return Float80Bits{static_cast<std::uint16_t>(exponentField - shift), significand << shift};
    return Float80Bits{0, significand << (exponentField - 1)};
}

// Steps 3 and 4: |v| × 10^(18 − e) rounded to an integer, ties to even, for a canonical nonzero
// magnitude (normal, or an extended subnormal given by an unnormal pattern).
std::uint64_t ScaledInteger(Float80Bits magnitude, int e) {
    ConversionFpuScope fpuScope;
    long double s = FromBits(magnitude);
    PinOnX87(s);
    s = ScaleByPowerOfTen(s, 18 - e);
    // s < 2.4 × 10^18 < 2^63: the store rounds it under the scope's rounding to nearest and can
    // meet no invalid operation.
    std::int64_t n;
    asm volatile("fistpll %0" : "=m"(n) : "t"(s) : "st");
    return static_cast<std::uint64_t>(n);
}

}  // namespace

EighteenDigits ComputeEighteenDigits(Float80Bits bits) {
    EighteenDigits result;
    const int field = bits.ExponentField();
    if (field == 0) return result;  // zero, subnormal or pseudo-denormal: all show "0"
    if (field == Float80Bits::kExponentMask) {
        const bool infinity =
            !bits.IntegerBit() || (bits.significand & Float80Bits::kFractionMask) == 0;
        result.kind = infinity ? Kind::Infinity : Kind::NaN;
        result.negative = infinity && bits.Negative();
        return result;
    }

    // 1-2. 19728 / 65536 lies just below log10(2), so e is exact or one too high (only for
    // b <= -681) or one too low (then N >= 10^18 below).
    const int b = field - Float80Bits::kExponentBias;
    int e = ((b * 19728) >> 16) + 1;

    // 3-4. |v| × 10^(18 - e) < 2.4 × 10^18 for every canonical v, below 2^63 as needed. An
    // unnormal (integer bit clear, refused by the x87) is first given its value exactly.
    const Float80Bits magnitude =
        bits.IntegerBit() ? Float80Bits{static_cast<std::uint16_t>(field), bits.significand}
                          : CanonicalMagnitude(field, bits.significand);
    std::uint64_t n = magnitude.significand == 0 ? 0 : ScaledInteger(magnitude, e);

    // 5. N ÷ 10 rounded ties to even, done on the integer. It is the same: N < 2.4 × 10^18, so
    // the 80-bit quotient N / 10 lies below 2^58 and its rounding to 64 bits moves it by at most
    // 2^-7, while the exact quotient's fraction is a multiple of 0.1; rounding that quotient to
    // an integer thus gives the integer nearest N / 10, a fraction of 0.5 (held exactly) going
    // to the even one.
    if (n >= kTenTo18) {
        const std::uint64_t quotient = n / 10;
        const std::uint64_t remainder = n % 10;
        n = quotient + (remainder > 5 || (remainder == 5 && (quotient & 1) != 0));
        ++e;
    }
    result.kind = Kind::Finite;
    result.negative = bits.Negative();
    result.e = e;
    result.n = n;
    return result;
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(char* out, unsigned value) {
    std::memcpy(out, kDigitPairs + 2 * value, 2);
}

// The eight digits of value < 10^8, leading zeros included.
void WriteEightDigits(char* out, std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    WritePair(out, high / 100);
    WritePair(out + 2, high % 100);
    WritePair(out + 4, low / 100);
    WritePair(out + 6, low % 100);
}

// The fifteen digits of value < 10^15, leading zeros included.
void WriteFifteenDigits(char* out, std::uint64_t value) {
    const auto high = static_cast<std::uint32_t>(value / 100000000);  // below 10^7
    const auto low = static_cast<std::uint32_t>(value % 100000000);
    out[0] = static_cast<char>('0' + high / 1000000);
    const std::uint32_t rest = high % 1000000;
    WritePair(out + 1, rest / 10000);
    WritePair(out + 3, rest / 100 % 100);
    WritePair(out + 5, rest % 100);
    WriteEightDigits(out + 7, low);
}

char* WriteText(char* out, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

}  // namespace

char* LayOutDigits(char* out, bool negative, int pointPos, const char* digits, int count,
                   char separator) {
    if (negative) *out++ = '-';
    if (pointPos > 15 || pointPos < -3) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = separator;
            std::memcpy(out, digits + 1, count - 1);
            out += count - 1;
        }
        *out++ = 'E';
        int exponent = pointPos - 1;
        if (exponent < 0) {
            *out++ = '-';
            exponent = -exponent;
        }
        // Four digits at most for a value's form (|E| < 4950), five for any 16-bit PointPos.
        char reversed[5];
        int length = 0;
        do {
            reversed[length++] = static_cast<char>('0' + exponent % 10);
            exponent /= 10;
        } while (exponent != 0);
        while (length != 0) *out++ = reversed[--length];
    } else if (pointPos <= 0) {
        *out++ = '0';
        *out++ = separator;
        std::memset(out, '0', -pointPos);
        out += -pointPos;
        std::memcpy(out, digits, count);
        out += count;
    } else if (count <= pointPos) {
        std::memcpy(out, digits, count);
        out += count;
        std::memset(out, '0', pointPos - count);
        out += pointPos - count;
    } else {
        std::memcpy(out, digits, pointPos);
        out += pointPos;
        *out++ = separator;
        std::memcpy(out, digits + pointPos, count - pointPos);
        out += count - pointPos;
    }
    return out;
}

char* LayOutSpecial(char* out, Kind kind, bool negative) {
    if (kind == Kind::NaN) return WriteText(out, "NAN");
    if (kind == Kind::Infinity) return WriteText(out, negative ? "-INF" : "INF");
    return WriteText(out, "0");
}

}  // namespace format_stages

// Stages 2 and 3 straight from N: the first 15 digits are N div 1000 and the 16th digit decides
// the rounding, as the staged reference's rounding on the digit characters does.
std::string FormatDisplayNumber(Float80Bits value, char separator) {
    using namespace format_stages;
    const EighteenDigits stage1 = ComputeEighteenDigits(value);
    char text[kMaxDisplayNumberLength];
    if (stage1.kind != Kind::Finite)
        return std::string(text, LayOutSpecial(text, stage1.kind, stage1.negative));

    std::uint64_t fifteen = stage1.n / 1000;
    int pointPos = stage1.e;
    if (stage1.n / 100 % 10 >= 5) {
        ++fifteen;
        if (fifteen == kTenTo15) {  // the carry ran out of the first digit
            fifteen = kTenTo14;
            ++pointPos;
        }
    }
    if (fifteen == 0) return std::string(text, LayOutSpecial(text, Kind::Zero, false));

    char digits[15];
    WriteFifteenDigits(digits, fifteen);
    int count = 15;
    while (digits[count - 1] == '0') --count;  // fifteen != 0, so a nonzero digit stops it
    return std::string(text,
                       LayOutDigits(text, stage1.negative, pointPos, digits, count, separator));
}

std::string FormatDisplayNumber(Float80Bits value) {
    return FormatDisplayNumber(value, DecimalChar());
}

}  // namespace tsifromer
