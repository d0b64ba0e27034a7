// Display text to an 80-bit value.
//
// Accepted: [blanks][+|-][digits][sep[digits]][(E|e)[+|-][digits]][blanks], where blanks are
// spaces only, sep is the decimal separator given, and the mantissa holds at least one digit or
// the separator. The exponent's digits are read until its magnitude reaches 500; a digit after
// that is invalid.
// Examples with "," as the separator:
//   ","      -> 0            "-,"  -> -0            " 1,5 " -> 1.5
//   "1E"     -> 1            ",E5" -> 0             "1E0000000000003" -> 1000
//   "E5"     -> fault        "--5" -> fault         "1.5"  -> fault       "1 000" -> fault
//   "1E4933" -> fault (overflows the 80-bit range)  "1E5000" -> fault (digit after 500)
#pragma once

#include <string_view>

namespace tsifromer {

// Converts the whole text, or throws EConvertError quoting the text exactly as passed. Works
// with every floating-point condition masked and leaves the unit's control word as it found it,
// with no invalid-operation, zero-divide or overflow flag of its own set. Such a flag set before
// the call may stay under the calculator's own word (every condition masked, a 64-bit
// significand, rounding to nearest), where it is no pending fault: the common texts convert
// there without reading the status word. Never yields an infinity or a NaN.
long double ParseDisplayNumber(std::string_view text, char separator);

// The same with DecimalChar() as the separator, read at the call.
long double ParseDisplayNumber(std::string_view text);

}  // namespace tsifromer
