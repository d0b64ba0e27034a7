#include "numtext/Parse.h"

#include <cfloat>
#include <cstdint>
#include <limits>

#include "errors/Faults.h"
#include "numtext/ConversionFpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/PowerOfTen.h"

namespace tsifromer {

namespace {

unsigned DigitAt(const char* p) {
    return static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
}

// The mantissa digits as one integer M, formed by the steps M = M × 10, M = M + digit, each
// rounded to a 64-bit significand. While M × 10 + digit stays below 2^64 both steps are exact,
// so up to there M is held in an integer: exact integer arithmetic giving the same values, not
// an emulation. From the first digit that might carry it to 2^64 or beyond, the x87 takes over
// and rounds each step.
struct Mantissa {
    std::uint64_t exact = 0;
    bool onX87 = false;
    long double rounded = 0;  // M once onX87
};

// Reads digits into M and returns the first character after them, or nullptr once M has
// overflowed the extended range (the text then fails whatever follows).
const char* ScanDigits(const char* p, const char* end, Mantissa& m) {
    // Below this bound M × 10 + 9 stays below 2^64.
    constexpr std::uint64_t kExactBound = UINT64_MAX / 10;
    if (!m.onX87) {
        std::uint64_t exact = m.exact;  // kept out of memory the text may alias
        for (; p != end && DigitAt(p) <= 9; ++p) {
            if (exact >= kExactBound) {
                m.rounded = static_cast<long double>(exact);  // exact: below 2^64
                m.onX87 = true;
                break;
            }
            exact = exact * 10 + DigitAt(p);
        }
        m.exact = exact;
        if (!m.onX87) return p;
    }
    long double rounded = m.rounded;
    for (; p != end && DigitAt(p) <= 9; ++p) {
        rounded = rounded * 10;
        rounded = rounded + DigitAt(p);
        if (!(rounded <= LDBL_MAX)) return nullptr;  // so millions of digits cost no more
    }
    m.rounded = rounded;
    return p;
}

// The magnitude of the text's value, its sign in negative; +infinity when the text breaks the
// grammar or its value overflows, which no text that converts yields. Runs under the
// conversion's x87 set-up.
long double Magnitude(std::string_view text, char separator, bool& negative) {
    constexpr long double kNoValue = std::numeric_limits<long double>::infinity();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    Mantissa mantissa;
    const char* const integerDigits = p;
    if ((p = ScanDigits(p, end, mantissa)) == nullptr) return kNoValue;
    bool mantissaPresent = p != integerDigits;
    std::int64_t fractionDigits = 0;
    if (p != end && *p == separator) {
        mantissaPresent = true;
        const char* const fraction = ++p;
        if ((p = ScanDigits(p, end, mantissa)) == nullptr) return kNoValue;
        fractionDigits = p - fraction;
    }
    if (!mantissaPresent) return kNoValue;

    // The magnitude stops growing at 500 to 4999; a digit after that is left unread and so
    // fails below as a character where the text should end.
    std::int64_t exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        for (; p != end && exponent < 500 && DigitAt(p) <= 9; ++p)
            exponent = exponent * 10 + DigitAt(p);
        if (exponentNegative) exponent = -exponent;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) return kNoValue;

    const long double m =
        mantissa.onX87 ? mantissa.rounded : static_cast<long double>(mantissa.exact);
    // k = the exponent less the number of fraction digits; an overflow gives +infinity.
    return ScaleByPowerOfTen(m, exponent - fractionDigits);
}

}  // namespace

long double ParseDisplayNumber(std::string_view text, char separator) {
    bool negative = false;
    long double magnitude;
    {
        ConversionFpuScope fpuScope;  // clears the overflow flag of a text that overflowed
        magnitude = Magnitude(text, separator, negative);
        PinOnX87(magnitude);
    }
    if (magnitude <= LDBL_MAX) return negative ? -magnitude : magnitude;
    throw EConvertError::InvalidFloat(text);
}

long double ParseDisplayNumber(std::string_view text) {
    return ParseDisplayNumber(text, DecimalChar());
}

}  // namespace tsifromer
