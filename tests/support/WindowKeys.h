// Key sequences as both window layers' tests write them: the buttons' captions separated by
// blanks ("с" is the Cyrillic clear key), and "[TEXT]" the user typing TEXT over the display.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/model/Layout.h"

namespace tsifromer::testing {

inline std::vector<std::string> Tokens(std::string_view keys) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < keys.size()) {
        if (keys[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = keys[i] == '[' ? keys.find(']', i) : keys.find(' ', i);
        if (end != std::string_view::npos && keys[i] == '[') ++end;
        if (end == std::string_view::npos) end = keys.size();
        tokens.emplace_back(keys.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Key sequences that both layers' windows run and compare with the core's answer for the same
// keys; where a display is given, the window must show it as well.
struct KeySequence {
    const char* keys;
    const char* display;  // nullptr: only compared with the core
};
inline constexpr KeySequence kKeySequences[] = {
    {"1 2 + 3 * 2 =", "30"},
    {"7 8 9 4 5 6 1 2 3 0", "7894561230"},
    {"1 , 5 + 2 , 2 5 =", nullptr},
    {"9 sqrt sqr - 1 =", "8"},
    {"3 0 sin", nullptr},
    {"6 0 cos + 4 5 tg - 4 5 ctg =", nullptr},
    {"2 / 3 = * 3 =", nullptr},
    {"[12] + 3 =", "15"},
    {"1 + [12a] = с 2 + 3 =", "5"},
    {"3 - 5 = sqrt", "-2"},
    {"5 / 0 = 1", nullptr},
    {"0 / 0 =", nullptr},
    {"[1E200] sqr sqr", "1E400"},
    {"sqr", ""},
    {"ctg", nullptr},
    {"1 + 2 с 4 =", "4"},
};

// The main window's button row with this caption.
inline const layout::ButtonRow& ButtonRowWithCaption(std::string_view caption) {
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        if (row.caption == caption) return row;
    ADD_FAILURE() << "no button " << caption;
    return layout::kForm1Buttons.front();
}

}  // namespace tsifromer::testing
