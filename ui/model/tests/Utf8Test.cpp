/*
 * Checks the UTF-8 decoder on well-formed and malformed bytes, then the encoder by decoding what
 * it wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/model/Utf8.h"

namespace tsifromer {
namespace {

struct DecodeRow {
    const char* name;
    std::string bytes;
    // The bytes the first character takes; 1 for a malformed start, so that a loop stepping by it
    // still moves on and tries the next byte afresh.
    std::size_t length;
    std::optional<char32_t> codePoint;
};

TEST(Utf8, DecodesWellFormedCharactersAndRefusesEveryMalformedStart) {
    const DecodeRow rows[] = {
        {"ASCII", "a", 1, U'a'},
        {"NUL", std::string(1, '\0'), 1, U'\0'},
        {"two bytes", "\xD0\x9A", 2, U'\u041A'},
        {"three bytes", "\xE4\xB8\xAD", 3, U'\u4E2D'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"largest code point", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"only the first character", "ab", 1, U'a'},
        {"stray continuation byte", "\x80", 1, std::nullopt},
        {"overlong two-byte form", "\xC0\x80", 1, std::nullopt},
        {"overlong three-byte form", "\xE0\x80\x80", 1, std::nullopt},
        {"overlong four-byte form", "\xF0\x80\x80\x80", 1, std::nullopt},
        {"surrogate", "\xED\xA0\x80", 1, std::nullopt},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1, std::nullopt},
        {"lead byte F5", "\xF5\x80\x80\x80", 1, std::nullopt},
        {"cut short", "\xE4\xB8", 1, std::nullopt},
        {"continuation missing", "\xE4x\xAD", 1, std::nullopt},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Utf8Character c = FirstUtf8Character(row.bytes);
        EXPECT_EQ(c.length, row.length);
        EXPECT_EQ(c.codePoint, row.codePoint);
    }
}

TEST(Utf8, EncodesWhatItDecodes) {
    // The values straddle the changes of length: U+07FF is the last in two bytes, U+0800 the first
    // in three, U+10000 the first in four.
    for (const char32_t c :
         {U'\0', U'a', U'\u00FF', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        AppendUtf8(bytes, c);
        const Utf8Character back = FirstUtf8Character(bytes);
        EXPECT_EQ(back.length, bytes.size());
        EXPECT_EQ(back.codePoint, c);
    }
}

}  // namespace
}  // namespace tsifromer
