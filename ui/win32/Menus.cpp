/*
 * Builds a native menu tree by recursion from a flat table of rows, and translates the system's
 * menu messages back into those rows. The constructor derives each leaf item's identifier from its
 * row index, which RowOfCommand reverses, and files each menu's entries under its handle, where
 * ChooseByLetter finds them. The rows are only viewed, so the table must outlive the object.
 */
#include "ui/win32/Menus.h"

#include <string>
#include <string_view>

#include "ui/model/AccessKeys.h"
#include "ui/win32/Text.h"

namespace tsifromer {

TMainMenu::TMainMenu(std::span<const layout::MenuRow> rows) : rows_(rows) {
    bar_ = CreateMenu();
    // Every menu, the bar first, gets its items with their access keys; a submenu is built
    // before its item is added to the bar.
    const auto build = [this](HMENU menu, std::string_view parent, auto& self) -> void {
        const std::vector<std::size_t> items = layout::MenuItemsOf(rows_, parent);
        std::vector<std::string_view> captions;
        for (const std::size_t i : items) captions.push_back(rows_[i].caption);
        const std::vector<AccessKey> keys = AutomaticAccessKeys(captions);
        // This reference survives the recursive call below, which inserts further menus: a
        // std::map does not move its elements.
        std::vector<MenuEntry>& entries = entries_[menu];
        for (std::size_t n = 0; n < items.size(); ++n) {
            const layout::MenuRow& row = rows_[items[n]];
            const std::wstring text = Widen(MarkAccessKey(row.caption, keys[n]));
            entries.push_back({row.caption, keys[n].key});
            // A row opens a submenu exactly when other rows have its name as their parent.
            if (!layout::MenuItemsOf(rows_, row.name).empty()) {
                const HMENU submenu = CreatePopupMenu();
                self(submenu, row.name, self);
                AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                            text.c_str());
            } else {
                // The index is the row's in the whole table, not its position in this menu: row 3
                // gets 2003 wherever it stands.
                AppendMenuW(menu, MF_STRING,
                            static_cast<UINT_PTR>(kFirstMenuCommand + static_cast<int>(items[n])),
                            text.c_str());
            }
        }
    };
    build(bar_, "", build);
}

TMainMenu::~TMainMenu() {
    // DestroyMenu takes the attached submenus with it, so the bar is the only handle to release.
    if (owned_ && bar_ != nullptr) DestroyMenu(bar_);
}

const layout::MenuRow* TMainMenu::RowOfCommand(WPARAM command) const {
    // Signed arithmetic lets an identifier below the menu range, such as 1000, come out negative
    // and be refused instead of wrapping round.
    const auto index = static_cast<long long>(LOWORD(command)) - kFirstMenuCommand;
    if (index < 0 || index >= static_cast<long long>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

LRESULT TMainMenu::ChooseByLetter(HMENU menu, wchar_t typed) const {
    const auto found = entries_.find(menu);
    if (found == entries_.end()) return MAKELRESULT(0, MNC_IGNORE);
    const std::vector<MenuEntry>& entries = found->second;
    int highlighted = -1;
    // Positions match the indices of the entries, since the constructor records one for each item
    // it appends; -1 means that nothing is highlighted.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) highlighted = i;
    const MenuChoice choice = ChooseByCharacter(entries, highlighted, typed);
    switch (choice.kind) {
        case MenuChoice::Kind::Choose:
            return MAKELRESULT(choice.item, MNC_EXECUTE);
        case MenuChoice::Kind::Highlight:
            return MAKELRESULT(choice.item, MNC_SELECT);
        case MenuChoice::Kind::Nothing:
            break;
    }
    return MAKELRESULT(0, MNC_IGNORE);
}

}  // namespace tsifromer
