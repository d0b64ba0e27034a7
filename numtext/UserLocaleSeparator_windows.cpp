#include <windows.h>

#include "numtext/DecimalChar.h"
#include "numtext/UserLocaleSeparator.h"

namespace tsifromer {

// The user's setting, read afresh in the wide form: the narrow one would give it in the ANSI
// code page, one byte for a character that UTF-8 needs two or more for. In UTF-8 a separator is
// one byte only when it is ASCII, so SeparatorFromText keeps exactly those.
char UserLocaleSeparator() {
    wchar_t wide[8];  // the system allows four characters and the NUL
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, wide, 8) == 0) return '.';
    char utf8[32];
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr) == 0)
        return '.';
    return SeparatorFromText(utf8);
}

}  // namespace tsifromer
