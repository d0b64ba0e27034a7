// The calculator started as a user starts it and driven through its windows, and the same keys
// on the core, for the window tests to compare. Keys are written as the buttons' captions
// separated by blanks ("с" is the Cyrillic clear key); "[TEXT]" is the user typing TEXT over the
// display.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calculator.h"
#include "tests/support/WindowKeys.h"
#include "ui/model/Layout.h"
#include "ui/win32/tests/RunningProgram.h"

namespace tsifromer::testing {

// The window classes and control identifiers the program gives its windows.
inline constexpr const wchar_t* kApplicationClass = L"TApplication";
inline constexpr const wchar_t* kForm1Class = L"TForm1";
inline constexpr const wchar_t* kForm2Class = L"TForm2";
inline constexpr int kDisplayId = 100;
inline constexpr int kFirstButtonId = 1000;  // each window's buttons by their row's index
inline constexpr int kFirstLabelId = 1100;
inline constexpr int kImageId = 1200;
inline constexpr int kFirstMenuCommand = 2000;  // each menu item by its row's index

// The command identifier of the menu item of this name ("N12").
int MenuCommand(std::string_view itemName);

// What a calculation left: the display text (UTF-8) and the texts of the error boxes, in order.
struct Outcome {
    std::string display;
    std::vector<std::string> boxes;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};
void PrintTo(const Outcome& outcome, std::ostream* out);

// The keys on the core: the engine's PressKey on a display that is only a string, a typed text
// as DisplayEdited, each fault as the text of the box it brings up.
Outcome RunOnCore(std::string_view keys, char separator);

// The program's windows once its main window shows.
class Calculator {
  public:
    explicit Calculator(const char* path, std::optional<WORD> showCommand = {});

    // False (with the reason given as a test failure) when the windows did not come up.
    bool Up() const { return form1 != nullptr && display != nullptr && application != nullptr; }

    RunningProgram program;
    HWND application = nullptr;  // the hidden window that owns the others
    HWND form1 = nullptr;
    HWND display = nullptr;

    HWND Button(std::string_view caption) const;
    // The About window once it has been made, hidden or not.
    HWND Form2() const;
    std::string DisplayText() const;
    // The program's thread's active window and focus, as the system keeps them.
    GUITHREADINFO ThreadInfo() const;

    // Clicks the buttons and types the texts; the boxes that come up are answered.
    Outcome Run(std::string_view keys) const;
    std::vector<BoxSeen> Click(std::string_view caption,
                               const RunningProgram::BoxLook& look = {}) const;
    // Types over the whole display text, one character message after another.
    void Type(std::string_view text) const;
    // Chooses a menu item as the menu does: the command message with the item's identifier.
    std::vector<BoxSeen> Choose(std::string_view itemName,
                                const RunningProgram::BoxLook& look = {}) const;
    // Chooses About and waits for its window to show; nullptr if it does not.
    HWND ShowAbout() const;
    // Exit from the menu; the exit code once the program has ended.
    std::optional<DWORD> Exit() const;
};

// Every window test starts its own calculator and ends it: a test that leaves it running fails,
// and so does an exit code other than 0.
class CalculatorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The program under test: the product, or the build with the test hooks.
    virtual const char* Program() const;

    std::optional<Calculator> calculator;
};

// The separator the program takes from the user's settings, as this process reads the same
// settings.
char SeparatorOfTheSettings();

}  // namespace tsifromer::testing
