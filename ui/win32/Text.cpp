/*
 * Both directions go one code point at a time, decoding from one encoding and appending in the
 * other, so a fault spoils only its own place.
 */
#include "ui/win32/Text.h"

#include "ui/model/Utf8.h"

namespace tsifromer {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Character character = FirstUtf8Character(utf8);
        // The loop ends only if the length is at least 1, for an invalid byte too.
        utf8.remove_prefix(character.length);
        const char32_t c = character.codePoint.value_or(kReplacement);
        if (c < 0x10000) {
            wide += static_cast<wchar_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten,
            // 0x200, give 0xDE00.
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    std::string utf8;
    utf8.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const wchar_t c = utf16[i];
        if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            AppendUtf8(utf8, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                 (static_cast<char32_t>(utf16[i + 1]) - 0xDC00));
            // The low half is used up; left in, it would add a U+FFFD of its own.
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(utf8, kReplacement);
        } else {
            AppendUtf8(utf8, static_cast<char32_t>(c));
        }
    }
    return utf8;
}

}  // namespace tsifromer
