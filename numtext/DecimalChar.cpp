#include "numtext/DecimalChar.h"

#include <string_view>

#include "numtext/UserLocaleSeparator.h"

namespace tsifromer {

namespace {

// 0 until the first reading: no locale gives a NUL separator, so 0 means "not read yet".
char g_decimalChar = 0;

// Read while the program starts, before any window exists.
const bool g_readAtStartUp = (RefreshDecimalChar(), true);

}  // namespace

char DecimalChar() {
    // Another module's start-up code may convert a number before ours has run.
    if (g_decimalChar == 0) RefreshDecimalChar();
    return g_decimalChar;
}

void RefreshDecimalChar() {
    g_decimalChar = UserLocaleSeparator();
}

void SetDecimalSeparator(const char* separator) {
    g_decimalChar = SeparatorFromText(separator);
}

char SeparatorFromText(const char* separator) {
    if (separator == nullptr || separator[0] == '\0' || separator[1] != '\0') return '.';
    // What Parse.cpp reads as part of a number besides the separator; kept in step with it.
    static constexpr std::string_view kNumberCharacters = "0123456789+-Ee ";
    const char c = separator[0];
    return kNumberCharacters.find(c) == std::string_view::npos ? c : '.';
}

}  // namespace tsifromer
