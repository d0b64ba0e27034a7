// The process-wide decimal separator, one byte, taken from the user's locale.
#pragma once

namespace tsifromer {

// The separator in force: the one-argument forms of both conversions read it at each call, and
// each key command of the engine reads it once.
char DecimalChar();

// Reads the separator again from the environment's locale (the numeric category), as at
// start-up and after a change of the user's settings. A locale that cannot be loaded, or whose
// separator SeparatorFromText refuses, gives ".".
void RefreshDecimalChar();

// Sets the separator from a separator text as a locale gives it, by SeparatorFromText.
void SetDecimalSeparator(const char* separator);

// The rule both of the above apply: the text's byte when the text is exactly one byte long and
// that byte is no part of a number to the parser (a digit, a sign, an exponent letter E or e, or
// the space it skips), "." otherwise. A locale may define any of those as its decimal point;
// taken as the separator, "1,5" would be typed as a number of other digits altogether.
char SeparatorFromText(const char* separator);

}  // namespace tsifromer
