// The program's one UTF-8 decoder, strict: a character is a well-formed sequence (its shortest
// form, no surrogate, nothing above U+10FFFF) or else a single byte that begins none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tsifromer {

struct Utf8Character {
    std::size_t length = 1;             // bytes it takes: 1 for an invalid byte
    std::optional<char32_t> codePoint;  // none for an invalid byte
};

// The character at the start of a non-empty text.
Utf8Character FirstUtf8Character(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace tsifromer
