// What each control and menu item does, written out here rather than read from the tables.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Calculator.h"
#include "engine/Display.h"
#include "ui/model/Commands.h"
#include "ui/model/Layout.h"

namespace tsifromer::layout {

void PrintTo(const Command& command, std::ostream* out) {
    *out << "{kind " << static_cast<int>(command.kind) << ", key " << static_cast<int>(command.key)
         << "}";
}

namespace {

struct Binding {
    std::string_view control;  // a button's caption or a menu item's
    Command command;
};

// clang-format off
const Binding kButtonBindings[] = {
    {"7", Press(Key::Digit7)}, {"8", Press(Key::Digit8)}, {"9", Press(Key::Digit9)},
    {"4", Press(Key::Digit4)}, {"5", Press(Key::Digit5)}, {"6", Press(Key::Digit6)},
    {"1", Press(Key::Digit1)}, {"2", Press(Key::Digit2)}, {"3", Press(Key::Digit3)},
    {"0", Press(Key::Digit0)}, {"с", Press(Key::Clear)}, {",", Press(Key::Decimal)},
    {"+", Press(Key::Add)}, {"-", Press(Key::Subtract)}, {"*", Press(Key::Multiply)},
    {"/", Press(Key::Divide)}, {"=", Press(Key::Equals)},
    {"sqr", Press(Key::Sqr)}, {"sqrt", Press(Key::Sqrt)},
    {"sin", Press(Key::Sin)}, {"cos", Press(Key::Cos)}, {"tg", Press(Key::Tg)}, {"ctg", Press(Key::Ctg)},
};
const Binding kMenuBindings[] = {
    {"Выход", kExit},
    {"Сложение", Press(Key::Add)}, {"Вычитание", Press(Key::Subtract)},
    {"Умножение", Press(Key::Multiply)}, {"Деление", Press(Key::Divide)},
    {"Квадрат числа", Press(Key::Sqr)}, {"корень", Press(Key::Sqrt)},
    {"sin", Press(Key::Sin)}, {"cos", Press(Key::Cos)}, {"tg", Press(Key::Tg)}, {"ctg", Press(Key::Ctg)},
    {"О программе", kAbout},
};
// clang-format on
const Binding kAboutButtonBinding{"ОК", kCloseWindow};

template <class Rows>
const Command* WrittenOut(const Rows& bindings, std::string_view control) {
    for (const Binding& binding : bindings)
        if (binding.control == control) return &binding.command;
    return nullptr;
}

TEST(Bindings, EveryControlAndMenuItemRunsTheCommandWrittenOutForIt) {
    for (const ButtonRow& row : kForm1Buttons) {
        SCOPED_TRACE(row.name);
        const Command* expected = WrittenOut(kButtonBindings, row.caption);
        ASSERT_NE(expected, nullptr) << "nothing written out for " << row.caption;
        ASSERT_NE(row.handler, nullptr);
        EXPECT_EQ(row.handler->command, *expected) << row.handler->name;
    }
    EXPECT_EQ(std::size(kButtonBindings), kForm1Buttons.size());

    std::size_t items = 0;
    for (const MenuRow& row : kForm1Menu) {
        SCOPED_TRACE(row.name);
        // The menu bar's own items only open their menus.
        if (row.parent.empty()) {
            EXPECT_EQ(row.handler, nullptr);
            continue;
        }
        ++items;
        const Command* expected = WrittenOut(kMenuBindings, row.caption);
        ASSERT_NE(expected, nullptr) << "nothing written out for " << row.caption;
        ASSERT_NE(row.handler, nullptr);
        EXPECT_EQ(row.handler->command, *expected) << row.handler->name;
    }
    EXPECT_EQ(items, std::size(kMenuBindings));

    EXPECT_EQ(kForm2Button.caption, kAboutButtonBinding.control);
    ASSERT_NE(kForm2Button.handler, nullptr);
    EXPECT_EQ(kForm2Button.handler->command, kAboutButtonBinding.command);
}

}  // namespace
}  // namespace tsifromer::layout
