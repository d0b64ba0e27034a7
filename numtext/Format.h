// An 80-bit value to display text: at most 15 significant digits, fixed notation for rounded
// magnitudes from 0.0001 up to (not including) 10^15, scientific outside, DecimalChar() as the
// separator, no plus signs, no thousands separators, no trailing zeros after the separator.
//   0.1 (double) -> "0,1"       10^15 -> "1E15"        1.5e-7 -> "1,5E-7"
//   -2.5 -> "-2,5"              0 and -0 -> "0"        +inf -> "INF"   NaN -> "NAN"
#pragma once

#include <cstdint>
#include <string>

#include "numtext/Float80.h"

namespace tsifromer {

// The longest text: "-" + digit + separator + 14 digits + "E-" + 4 exponent digits.
inline constexpr int kMaxDisplayNumberLength = 23;

// The intermediate decimal form: value = 0.D1D2D3... × 10^PointPos.
struct DecimalForm {
    static constexpr std::int16_t kInfinity = 0x7FFF;
    static constexpr std::int16_t kNaN = static_cast<std::int16_t>(0x8000);

    std::int16_t pointPos = 0;
    bool isNegative = false;
    char digits[19] = {};  // up to 18 digit characters, NUL-terminated; empty for zero
};

// Stage 1 (the 18-digit integer) and stage 0 (special inputs) on the bit pattern.
DecimalForm ToDecimalForm(Float80Bits value);
// Stage 2: rounding to 15 significant digits on the digit characters.
void RoundToFifteenDigits(DecimalForm& form);
// Stage 3: the text of a rounded form with DecimalChar() as the separator. An empty digit
// string (zero, or an unnormal pattern whose digits all rounded away) is "0", without a sign.
std::string LayOutDecimalForm(const DecimalForm& rounded);

// The whole conversion, total over every bit pattern; raises no floating-point fault.
std::string FormatDisplayNumber(Float80Bits value);
inline std::string FormatDisplayNumber(long double value) {
    return FormatDisplayNumber(ToBits(value));
}

}  // namespace tsifromer
