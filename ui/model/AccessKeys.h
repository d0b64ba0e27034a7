// The menus' automatic access keys.
//
// No caption stores an access key: each time a menu's items are laid out, the menu goes through
// them in order and gives each item the first character of its caption whose upper-case form
// (ASCII letters only) is a digit or a letter A to Z and is not yet taken in the same menu.
// Characters outside ASCII, Cyrillic included, never qualify. When some items get none, further
// passes take those items first; the pass that serves the most items wins (the earlier one on
// a tie).
//
//   "Файл", "Действие", "Помощь"               -> none, none, none
//   "Сложение", ..., "sin", "cos", "tg", "ctg" -> none, ..., S, C, T, G (C and T are taken)
//   "ab", "a"                                  -> B, A (the second pass serves both)
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsifromer {

struct AccessKey {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t offset = kNone;  // byte offset of the chosen character in the caption
    char key = '\0';             // its upper-case form; '\0' for none
    bool Has() const { return offset != kNone; }
    friend bool operator==(const AccessKey&, const AccessKey&) = default;
};

// One access key per caption (UTF-8), in the captions' order.
std::vector<AccessKey> AutomaticAccessKeys(std::span<const std::string_view> captions);

// The caption as a menu shows it: "&" before the access key's character, each literal "&"
// doubled. Both toolkits the windows are built on read menu texts this way.
std::string MarkAccessKey(std::string_view caption, const AccessKey& key);

}  // namespace tsifromer
