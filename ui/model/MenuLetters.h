// Choosing a menu item by a typed character, while the menu bar or a menu is active.
//
// A character that is an item's access key chooses that item. Any other character picks among
// the items without an access key whose caption begins with it, compared without regard to
// case (Cyrillic included): one such item is chosen at once; several are highlighted in turn,
// one per key press, starting after the highlighted one; with none nothing happens (and the
// toolkit beeps).
//
//   "Действие" menu, nothing highlighted: "С" -> choose "Сложение"; "G" -> choose "ctg";
//   "К" -> highlight "Квадрат числа", then "К" again -> highlight "корень"; "Z" -> nothing.
#pragma once

#include <span>
#include <string_view>

namespace tsifromer {

// The upper-case form of a code point for the scripts the menus use (Latin with Latin-1 and
// Latin Extended-A, Greek, Cyrillic); any other code point is returned as it is.
char32_t UpperCase(char32_t c);

// The first code point of a UTF-8 text; U+FFFD for a malformed start, 0 for an empty text.
char32_t FirstCodePoint(std::string_view utf8);

struct MenuEntry {
    std::string_view caption;  // UTF-8, without access-key marks
    char accessKey = '\0';     // upper-case ASCII; '\0' for none
};

struct MenuChoice {
    enum class Kind { Nothing, Choose, Highlight };
    Kind kind = Kind::Nothing;
    int item = -1;
    friend bool operator==(const MenuChoice&, const MenuChoice&) = default;
};

// highlighted: the index of the highlighted item, or -1 for none.
MenuChoice ChooseByCharacter(std::span<const MenuEntry> items, int highlighted, char32_t typed);

}  // namespace tsifromer
