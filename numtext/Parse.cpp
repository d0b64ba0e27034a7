#include "numtext/Parse.h"

#include <bit>
#include <cfloat>
#include <cstdint>

#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "numtext/Float80.h"
#include "numtext/PowerOfTen.h"
#include "numtext/Unpacked.h"

namespace tsifromer {

namespace {

unsigned DigitAt(const char* p) {
    return static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
}

// A text that follows the grammar, read in one pass.
struct Scanned {
    bool negative = false;
    // The mantissa digits as one integer M while M stays below 2^64, where every step
    // M × 10 + digit is exact in both integer and 80-bit arithmetic.
    std::uint64_t exactMantissa = 0;
    bool beyondExact = false;
    const char* integerDigits = nullptr;
    const char* integerEnd = nullptr;
    const char* fractionDigits = nullptr;
    const char* fractionEnd = nullptr;
    std::int64_t power = 0;  // k: the exponent less the number of fraction digits
};

const char* ScanDigits(const char* p, const char* end, Scanned& scanned) {
    // Below this bound M × 10 + 9 stays below 2^64.
    constexpr std::uint64_t kExactBound = UINT64_MAX / 10;
    std::uint64_t mantissa = scanned.exactMantissa;  // kept out of memory the text may alias
    bool beyond = scanned.beyondExact;
    for (; p != end && DigitAt(p) <= 9; ++p) {
        if (mantissa < kExactBound)
            mantissa = mantissa * 10 + DigitAt(p);
        else
            beyond = true;
    }
    scanned.exactMantissa = mantissa;
    scanned.beyondExact = beyond;
    return p;
}

// False when the text breaks the grammar.
bool Scan(std::string_view text, char separator, Scanned& scanned) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    if (p != end && (*p == '+' || *p == '-')) {
        scanned.negative = *p == '-';
        ++p;
    }

    scanned.integerDigits = p;
    p = scanned.integerEnd = ScanDigits(p, end, scanned);
    bool mantissaPresent = p != scanned.integerDigits;
    scanned.fractionDigits = scanned.fractionEnd = p;
    if (p != end && *p == separator) {
        mantissaPresent = true;
        scanned.fractionDigits = ++p;
        p = scanned.fractionEnd = ScanDigits(p, end, scanned);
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
    scanned.power = exponent - (scanned.fractionEnd - scanned.fractionDigits);
    return p == end;
}

// Accumulates digits into M in 80-bit arithmetic; false once M has overflowed.
bool AccumulateOnX87(const char* p, const char* end, long double& mantissa) {
    for (; p != end; ++p) {
        mantissa = mantissa * 10;
        mantissa = mantissa + DigitAt(p);
        // Once infinite the text fails whatever follows, so millions of digits cost no more.
        if (!(mantissa <= LDBL_MAX)) return false;
    }
    return true;
}

// The value on the x87 itself, for a mantissa of 2^64 or more or a result below the normal
// range. False when the value overflows.
bool ValueOnX87(const Scanned& scanned, long double& value) {
    MaskedFpuScope masked;
    long double mantissa = 0;
    if (!scanned.beyondExact)
        mantissa = static_cast<long double>(scanned.exactMantissa);
    else if (!AccumulateOnX87(scanned.integerDigits, scanned.integerEnd, mantissa) ||
             !AccumulateOnX87(scanned.fractionDigits, scanned.fractionEnd, mantissa))
        return false;
    const long double magnitude = ScaleByPowerOfTen(mantissa, scanned.power);
    if (!(magnitude <= LDBL_MAX)) return false;
    value = scanned.negative ? -magnitude : magnitude;
    return true;
}

enum class Outcome { Value, Overflow, NeedsX87 };

// The same value on integers, without any x87 flag, for M below 2^64 and a normal or zero
// result.
Outcome ValueOnIntegers([[maybe_unused]] const Scanned& scanned,
                        [[maybe_unused]] Float80Bits& value) {
#if defined(__x86_64__)
    if (scanned.beyondExact) return Outcome::NeedsX87;
    value = {static_cast<std::uint16_t>(scanned.negative ? Float80Bits::kSignMask : 0), 0};
    if (scanned.exactMantissa == 0) return Outcome::Value;  // 0 for every k a text gives
    const int shift = std::countl_zero(scanned.exactMantissa);
    unpacked::Unpacked magnitude{scanned.exactMantissa << shift, 63 - shift};
    switch (unpacked::Scale(magnitude, scanned.power)) {
        case unpacked::Outcome::Normal:
            value = unpacked::Pack(magnitude, scanned.negative);
            return Outcome::Value;
        case unpacked::Outcome::Zero:
            return Outcome::Value;
        case unpacked::Outcome::Infinity:
            return Outcome::Overflow;
        case unpacked::Outcome::Subnormal:
            break;
    }
#endif
    return Outcome::NeedsX87;
}

}  // namespace

long double ParseDisplayNumber(std::string_view text) {
    Scanned scanned;
    if (Scan(text, DecimalChar(), scanned)) {
        Float80Bits bits;
        switch (ValueOnIntegers(scanned, bits)) {
            case Outcome::Value:
                unpacked::ClearFlagsIfSet();
                return FromBits(bits);
            case Outcome::Overflow:
                break;
            case Outcome::NeedsX87:
                if (long double value; ValueOnX87(scanned, value)) return value;
                break;
        }
    }
    unpacked::ClearFlagsIfSet();
    throw EConvertError::InvalidFloat(text);
}

}  // namespace tsifromer
