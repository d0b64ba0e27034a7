// The native menu bar from the menu rows, with the automatic access keys marked "&" in the
// captions and choosing an item by the initial letter of its caption (WM_MENUCHAR).
#pragma once

#include <windows.h>

#include <map>
#include <span>
#include <vector>

#include "ui/model/Layout.h"
#include "ui/model/MenuLetters.h"

namespace tsifromer {

// A menu item's command identifier: kFirstMenuCommand + the row's index in its table.
inline constexpr int kFirstMenuCommand = 2000;

class TMainMenu {
  public:
    explicit TMainMenu(std::span<const layout::MenuRow> rows);
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;
    // Destroys the menu unless a window has it (the window destroys its own).
    ~TMainMenu();

    HMENU Bar() const { return bar_; }
    // Once a window has the bar, the window destroys it.
    void GivenToWindow() { owned_ = false; }

    // The row a command identifier stands for, or null.
    const layout::MenuRow* RowOfCommand(WPARAM command) const;
    // The answer to WM_MENUCHAR for a character typed in a menu of this bar.
    LRESULT ChooseByLetter(HMENU menu, wchar_t typed) const;

  private:
    std::span<const layout::MenuRow> rows_;
    HMENU bar_ = nullptr;
    bool owned_ = true;
    // Each menu's items as the choice by letter sees them, in menu order.
    std::map<HMENU, std::vector<MenuEntry>> entries_;
};

}  // namespace tsifromer
