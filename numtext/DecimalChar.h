// The process-wide decimal separator, one byte, taken from the user's locale.
#pragma once

namespace tsifromer {

// The separator in force; read by both conversions at the moment of each call.
char DecimalChar();

// Reads the separator again from the environment's locale (the numeric category), as at
// start-up and after a change of the user's settings. A locale that cannot be loaded, or whose
// separator is not exactly one byte, gives ".".
void RefreshDecimalChar();

// Sets the separator from a separator text as a locale gives it: its byte when the text is
// exactly one byte long, "." otherwise.
void SetDecimalSeparator(const char* separator);

// The rule both of the above apply.
char SeparatorFromText(const char* separator);

}  // namespace tsifromer
