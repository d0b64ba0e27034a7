#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/model/Layout.h"

namespace tsifromer::layout {
namespace {

TEST(Form1Layout, TabOrderRunsFromTheDisplayThroughTheKeypad) {
    std::string captions;
    int expectedOrder = kDisplay.tabOrder;
    for (const ButtonRow& button : kForm1Buttons) {
        EXPECT_EQ(button.tabOrder, ++expectedOrder) << button.name;
        captions += std::string(button.caption) + " ";
    }
    EXPECT_EQ(captions, "7 8 9 4 5 6 1 2 3 0 с + - * / sqr sqrt , sin = cos tg ctg ");
}

TEST(Form1Layout, NamesAreUniqueAndNumberTwentyIsUnused) {
    std::set<std::string_view> names{kDisplay.name};
    for (const ButtonRow& button : kForm1Buttons) EXPECT_TRUE(names.insert(button.name).second);
    for (const MenuRow& item : kForm1Menu) EXPECT_TRUE(names.insert(item.name).second);
    EXPECT_EQ(names.count("Button20"), 0u);
    EXPECT_EQ(names.count("N11"), 0u);
    EXPECT_EQ(names.size(), 1u + 23u + 15u);
}

TEST(Form1Layout, EachActionItemRepeatsTheButtonWithItsHandler) {
    for (const MenuRow& item : kForm1Menu) {
        if (item.parent != "N3") continue;
        ASSERT_NE(item.handler, nullptr) << item.name;
        int buttons = 0;
        for (const ButtonRow& button : kForm1Buttons) buttons += button.handler == item.handler;
        EXPECT_EQ(buttons, 1) << item.name;
    }
}

// A screen reader speaks each control by its meaning, never by its caption ("sqr", "с"), and
// no two controls of a window alike.
TEST(Layout, EveryFocusableControlHasItsOwnSpokenName) {
    std::set<std::string_view> names{kDisplay.accessibleName};
    for (const ButtonRow& button : kForm1Buttons) {
        EXPECT_FALSE(button.accessibleName.empty()) << button.name;
        EXPECT_NE(button.accessibleName, button.caption) << button.name;
        EXPECT_TRUE(names.insert(button.accessibleName).second) << button.accessibleName;
    }
    EXPECT_FALSE(kForm2Button.accessibleName.empty());
    EXPECT_FALSE(kForm2Image.accessibleName.empty());
}

TEST(Layout, ControlsCoverTheAreaBelowWhichScrollBarsAppear) {
    EXPECT_EQ(Form1ControlsExtent(), (Size{265, 177}));
    EXPECT_EQ(Form2ControlsExtent(), (Size{257, 233}));
}

TEST(Layout, AboutWindowAdjoinsTheMainWindow) {
    EXPECT_EQ(kForm2.outer.left, kForm1.outer.Right());
    EXPECT_EQ(kForm2.outer.top, kForm1.outer.top);
}

}  // namespace
}  // namespace tsifromer::layout
