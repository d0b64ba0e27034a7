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

// A text as the grammar reads it, before any floating-point arithmetic.
//
// The mantissa digits form one integer M by the steps M = M × 10, M = M + digit, each rounded to
// a 64-bit significand. While M × 10 + digit stays below 2^64 both steps are exact, so up to
// there M is held in an integer: exact integer arithmetic giving the same values, not an
// emulation. The digits from the first that might carry M to 2^64 or beyond are kept for the
// x87, which rounds each step.
struct Reading {
    bool negative = false;
    std::uint64_t exact = 0;        // M, or the part of it before the digits left
    std::string_view integersLeft;  // integer digits not in exact
    std::string_view fractionLeft;  // fraction digits not in exact
    std::int64_t k = 0;             // the exponent less the number of fraction digits

    bool Exact() const { return integersLeft.empty() && fractionLeft.empty(); }
};

// Takes the digits from p into exact while M stays exact, and returns the end of their run;
// the digits after that go to left. Returns nullptr, the run unread, once so many are left that
// M overflows whatever they are: from at least 1.8 × 10^18 where exactness ends, each digit
// multiplies M by 10 or more, so 4915 of them carry it past the largest extended value (about
// 1.19 × 10^4932), and millions of digits cost no more than that. Inlined, so that exact stays
// in a register: written through a reference, it would go to memory on every digit, since the
// text's bytes may alias it.
[[gnu::always_inline]] inline const char* TakeDigits(const char* p, const char* end,
                                                     std::uint64_t& exact, std::string_view& left) {
    // Below this bound M × 10 + 9 stays below 2^64.
    constexpr std::uint64_t kExactBound = UINT64_MAX / 10;
    constexpr std::ptrdiff_t kAlwaysOverflows = 5000;
    for (; p != end && DigitAt(p) <= 9; ++p) {
        if (exact >= kExactBound) {
            const char* const first = p;
            while (p != end && DigitAt(p) <= 9)
                if (++p - first > kAlwaysOverflows) return nullptr;
            left = std::string_view(first, static_cast<std::size_t>(p - first));
            break;
        }
        exact = exact * 10 + DigitAt(p);
    }
    return p;
}

// Reads the whole text; false when it breaks the grammar or M surely overflows. Works on
// locals, written to reading at the end, for the reason above.
bool Read(std::string_view text, char separator, Reading& reading) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    std::uint64_t exact = 0;
    std::string_view integersLeft, fractionLeft;
    const char* const integerDigits = p;
    if ((p = TakeDigits(p, end, exact, integersLeft)) == nullptr) return false;
    bool mantissaPresent = p != integerDigits;
    std::int64_t fractionDigits = 0;
    if (p != end && *p == separator) {
        mantissaPresent = true;
        const char* const fraction = ++p;
        if ((p = TakeDigits(p, end, exact, fractionLeft)) == nullptr) return false;
        fractionDigits = p - fraction;
    }
    if (!mantissaPresent) return false;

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
    if (p != end) return false;
    reading = Reading{negative, exact, integersLeft, fractionLeft, exponent - fractionDigits};
    return true;
}

// M on the x87: its exact part, then each digit left rounded in; +infinity as soon as it
// overflows. Runs under the conversion's x87 set-up.
long double RoundedMantissa(const Reading& reading) {
    long double m = static_cast<long double>(reading.exact);  // exact: below 2^64
    for (const std::string_view digits : {reading.integersLeft, reading.fractionLeft}) {
        for (const char c : digits) {
            m = m * 10;
            m = m + DigitAt(&c);
            if (!(m <= LDBL_MAX)) return std::numeric_limits<long double>::infinity();
        }
    }
    return m;
}

// Below this k, M × 10^k cannot overflow for an exact M: M < 2^64 < 1.9 × 10^19, and the three
// roundings of the scaling add far less than a decade, so the value stays below 10^4920, short
// of the largest extended value (about 1.19 × 10^4932).
constexpr std::int64_t kNoOverflowBelow = 4900;

}  // namespace

long double ParseDisplayNumber(std::string_view text, char separator) {
    Reading reading;
    if (!Read(text, separator, reading)) throw EConvertError::InvalidFloat(text);

    // The display's texts, as good as all: M exact, under the calculator's own word. That word
    // is the conversion's in all that decides the arithmetic (every condition masked, a 64-bit
    // significand, rounding to nearest), so the scope below would load none, and it would find
    // no fault flag of this arithmetic's to clear: M converts exactly, the product cannot
    // overflow (above), a quotient cannot overflow or divide by zero, and no operand is an
    // infinity or a NaN. The status word is not read at all, which on some processors costs a
    // third of the whole conversion; underflow and precision flags may stay set, as after any
    // ordinary arithmetic under that word, their conditions masked.
    if (reading.Exact() && reading.k < kNoOverflowBelow &&
        ConversionFpuScope::CallerWordIsTheConversions()) {
        const long double value =
            ScaleByPowerOfTen(static_cast<long double>(reading.exact), reading.k);
        return reading.negative ? -value : value;
    }

    long double magnitude;
    {
        ConversionFpuScope fpuScope;  // clears the overflow flag of a text that overflowed
        const long double m = RoundedMantissa(reading);
        // An overflowed M fails even where a power of ten below -5119 would make it 0.
        magnitude = m <= LDBL_MAX ? ScaleByPowerOfTen(m, reading.k) : m;
        PinOnX87(magnitude);
    }
    if (magnitude <= LDBL_MAX) return reading.negative ? -magnitude : magnitude;
    throw EConvertError::InvalidFloat(text);
}

long double ParseDisplayNumber(std::string_view text) {
    return ParseDisplayNumber(text, DecimalChar());
}

}  // namespace tsifromer
