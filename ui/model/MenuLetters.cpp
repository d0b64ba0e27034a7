#include "ui/model/MenuLetters.h"

#include <vector>

#include "ui/model/Utf8.h"

namespace tsifromer {

char32_t UpperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1: à..þ except ÷; ÿ pairs with Ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: mostly even upper, odd lower; 0139..0148 and 0179..017E the other way.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    // Greek: α..ω (final sigma with sigma), and the accented vowels.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic: а..я, ѐ..џ (ё, є, і, ї, ў and the rest), and the paired letters after them.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c & ~char32_t{1};
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c == 0x4CF) return 0x4C0;
    return c;
}

char32_t FirstCodePoint(std::string_view utf8) {
    if (utf8.empty()) return 0;
    return FirstUtf8Character(utf8).codePoint.value_or(0xFFFD);
}

namespace {

// The first of the candidates after the highlighted item, wrapping round to the start.
int NextAfter(const std::vector<int>& candidates, int highlighted) {
    for (const int item : candidates)
        if (item > highlighted) return item;
    return candidates.front();
}

MenuChoice Pick(const std::vector<int>& candidates, int highlighted) {
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return {MenuChoice::Kind::Choose, candidates.front()};
    return {MenuChoice::Kind::Highlight, NextAfter(candidates, highlighted)};
}

}  // namespace

MenuChoice ChooseByCharacter(std::span<const MenuEntry> items, int highlighted, char32_t typed) {
    const char32_t folded = UpperCase(typed);
    std::vector<int> byAccessKey;
    std::vector<int> byInitial;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuEntry& item = items[i];
        if (item.accessKey != '\0') {
            if (static_cast<char32_t>(item.accessKey) == folded)
                byAccessKey.push_back(static_cast<int>(i));
        } else if (!item.caption.empty() && UpperCase(FirstCodePoint(item.caption)) == folded) {
            byInitial.push_back(static_cast<int>(i));
        }
    }
    if (!byAccessKey.empty()) return Pick(byAccessKey, highlighted);
    return Pick(byInitial, highlighted);
}

}  // namespace tsifromer
