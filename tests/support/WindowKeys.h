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

// The main window's button row with this caption.
inline const layout::ButtonRow& ButtonRowWithCaption(std::string_view caption) {
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        if (row.caption == caption) return row;
    ADD_FAILURE() << "no button " << caption;
    return layout::kForm1Buttons.front();
}

}  // namespace tsifromer::testing
