// What a screen reader is told after each control's command, as a user keys a calculation with
// the buttons and the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Calculator.h"
#include "engine/Display.h"
#include "numtext/DecimalChar.h"
#include "ui/model/Announcements.h"
#include "ui/model/Commands.h"
#include "ui/model/Layout.h"

namespace tsifromer::layout {
namespace {

// Runs the commands of the controls with these captions (buttons, or menu items where a caption
// is in braces) as a window does, and writes down what each of them announces: the text, or "-"
// for nothing.
class Keying {
  public:
    Keying() {
        for (const ButtonRow& row : kForm1Buttons)
            controls_[std::string(row.caption)] = row.handler;
        for (const MenuRow& row : kForm1Menu)
            if (row.handler != nullptr)
                controls_["{" + std::string(row.caption) + "}"] = row.handler;
    }

    std::string Announced(std::initializer_list<std::string_view> captions) {
        std::string told;
        for (const std::string_view caption : captions) {
            const Handler* handler = controls_.at(std::string(caption));
            // The window commands change nothing here.
            if (handler->command.kind == CommandKind::Key)
                PressKey(state_, display_, handler->command.key);
            const std::optional<std::string> text = Announcement(handler->command, display_);
            told += text ? *text : "-";
            told += ' ';
        }
        return told;
    }

  private:
    std::map<std::string, const Handler*> controls_;
    CalculatorState state_;
    TextDisplay display_;
};

TEST(Announcements, EveryComputedResultIsToldOnceAndNoEntryKeyIsTold) {
    struct Case {
        const char* what;
        std::initializer_list<std::string_view> captions;
        const char* told;
    };
    const Case cases[] = {
        {"left to right, each operation's running result and the final one",
         {"1", "2", "+", "3", "*", "2", "="},
         "- - 12 - 15 - 30 "},
        {"the decimal comma is entry", {"2", ",", "5", "sqr"}, "- - - 6,25 "},
        {"a function says its own result", {"9", "sqrt", "sqr"}, "- 3 9 "},
        {"an operation key with nothing entered says the display again",
         {"7", "+", "-", "*", "/"},
         "- 7 7 7 7 "},
        {"clear says the cleared display", {"4", "2", "с"}, "- - 0 "},
        {"the menu's items are told as their buttons",
         {"3", "{Сложение}", "4", "=", "{Квадрат числа}"},
         "- 3 - 7 49 "},
        {"the window commands are not", {"{О программе}", "{Выход}"}, "- - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The results are written with the decimal separator in force.
        std::string told = c.told;
        std::replace(told.begin(), told.end(), ',', DecimalChar());
        Keying keying;
        EXPECT_EQ(keying.Announced(c.captions), told);
    }
}

}  // namespace
}  // namespace tsifromer::layout
