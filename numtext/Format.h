// An 80-bit value to display text: at most 15 significant digits, fixed notation for rounded
// magnitudes from 0.0001 up to (not including) 10^15, scientific outside, the decimal separator
// given, no plus signs, no thousands separators, no trailing zeros after the separator.
//   0.1 (double) -> "0,1"       10^15 -> "1E15"        1.5e-7 -> "1,5E-7"
//   -2.5 -> "-2,5"              0 and -0 -> "0"        +inf -> "INF"   NaN -> "NAN"
#pragma once

#include <string>

#include "numtext/Float80.h"

namespace tsifromer {

// The longest text: "-" + digit + separator + 14 digits + "E-" + 4 exponent digits.
inline constexpr int kMaxDisplayNumberLength = 23;

// The whole conversion, total over every bit pattern; raises no floating-point fault.
std::string FormatDisplayNumber(Float80Bits value, char separator);
inline std::string FormatDisplayNumber(long double value, char separator) {
    return FormatDisplayNumber(ToBits(value), separator);
}

// The same with DecimalChar() as the separator, read at the call.
std::string FormatDisplayNumber(Float80Bits value);
inline std::string FormatDisplayNumber(long double value) {
    return FormatDisplayNumber(ToBits(value));
}

}  // namespace tsifromer
