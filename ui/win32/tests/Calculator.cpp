/*
 * Drives the running program through window messages and replays the same key strings on the
 * engine in this process, so that both give an Outcome a test can compare. Either way the string
 * is split into tokens: a bracketed one becomes text typed over the display, any other names a
 * button by its caption. On the program, messages that may bring up a box go through Deliver,
 * which answers it and hands back what it said; on the core, each caught Exception is turned into
 * that box's text. The window handles are found once, in the constructor, and the other methods
 * rely on them.
 */
#include "ui/win32/tests/Calculator.h"

#include <ostream>

#include "engine/Display.h"
#include "errors/Faults.h"
#include "numtext/UserLocaleSeparator.h"
#include "ui/model/FaultBox.h"

namespace tsifromer::testing {

// The identifier is the base plus the row's index, so the row at index 2 gives 2002. An unknown
// name records a failure and gives 0, which the callers still send.
int MenuCommand(std::string_view itemName) {
    for (std::size_t i = 0; i < layout::kForm1Menu.size(); ++i)
        if (layout::kForm1Menu[i].name == itemName) return kFirstMenuCommand + static_cast<int>(i);
    ADD_FAILURE() << "no menu item " << itemName;
    return 0;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "{display '" << outcome.display << "', boxes";
    for (const std::string& box : outcome.boxes) *out << " '" << box << "'";
    *out << "}";
}

namespace {

// The size check comes first because front() and back() need a non-empty token. "[]" passes, and
// TypedText then gives an empty string.
bool IsTyped(const std::string& token) {
    return token.size() >= 2 && token.front() == '[' && token.back() == ']';
}

std::string TypedText(const std::string& token) {
    return token.substr(1, token.size() - 2);
}

}  // namespace

Outcome RunOnCore(std::string_view keys, char separator) {
    Outcome outcome;
    CalculatorState state;
    TextDisplay display;
    for (const std::string& token : Tokens(keys)) {
        if (IsTyped(token)) {
            display.ReplaceText(TypedText(token));
            DisplayEdited(state);
            continue;
        }
        // The try stands inside the loop, so a fault ends only its own key; the next key goes on
        // with the same state and display.
        try {
            PressKey(state, display, ButtonRowWithCaption(token).handler->command.key, separator);
        } catch (const Exception& fault) {
            outcome.boxes.push_back(FaultBox(fault, layout::kApplicationTitle).text);
        }
    }
    outcome.display = display.ReadText();
    return outcome;
}

Calculator::Calculator(const char* path, std::optional<WORD> showCommand)
    : program(path, showCommand) {
    // Each early return leaves the remaining handles null, so Up() is false and SetUp stops the
    // test.
    if (!program.Started()) return;
    form1 = program.WaitForWindow(kForm1Class);
    if (form1 == nullptr) {
        ADD_FAILURE() << "the main window did not show";
        return;
    }
    display = GetDlgItem(form1, kDisplayId);
    if (display == nullptr) ADD_FAILURE() << "no display in the main window";
    // This window is hidden, so a wait for a visible one would run to its bound and find nothing.
    application = program.WaitForWindow(kApplicationClass, /*visible=*/false);
    if (application == nullptr) ADD_FAILURE() << "no application window";
}

HWND Calculator::Button(std::string_view caption) const {
    const layout::ButtonRow& row = ButtonRowWithCaption(caption);
    // The index comes from the row's address, so ButtonRowWithCaption must return a reference into
    // kForm1Buttons itself, not to a copy. The row at index 3 gives 1003.
    return GetDlgItem(form1,
                      kFirstButtonId + static_cast<int>(&row - layout::kForm1Buttons.data()));
}

HWND Calculator::Form2() const {
    const std::vector<HWND> windows = program.TopLevelWindows(kForm2Class);
    return windows.empty() ? nullptr : windows.front();
}

std::string Calculator::DisplayText() const {
    return Utf8(TextOf(display));
}

GUITHREADINFO Calculator::ThreadInfo() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(form1, nullptr), &info);
    return info;
}

std::vector<BoxSeen> Calculator::Click(std::string_view caption,
                                       const RunningProgram::BoxLook& look) const {
    HWND button = Button(caption);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << caption;
        return {};
    }
    return program.Deliver(button, BM_CLICK, 0, 0, look);
}

void Calculator::Type(std::string_view text) const {
    // Selecting everything makes the first character replace the old text. With nothing to type,
    // the backspace below deletes the selection instead.
    program.Deliver(display, EM_SETSEL, 0, -1);
    const std::wstring wide = Wide(text);
    if (wide.empty()) {
        program.Deliver(display, WM_CHAR, VK_BACK, 1);
        return;
    }
    // Typing brings up no box: the messages go straight, one after another.
    for (const wchar_t c : wide)
        SendMessageTimeoutW(display, WM_CHAR, c, 1, SMTO_NORMAL, kBoundMilliseconds, nullptr);
}

Outcome Calculator::Run(std::string_view keys) const {
    Outcome outcome;
    for (const std::string& token : Tokens(keys)) {
        if (IsTyped(token)) {
            Type(TypedText(token));
            continue;
        }
        // A click returns only after its boxes were answered, so their texts are gathered in key
        // order.
        for (const BoxSeen& box : Click(token)) outcome.boxes.push_back(Utf8(box.text));
    }
    outcome.display = DisplayText();
    return outcome;
}

std::vector<BoxSeen> Calculator::Choose(std::string_view itemName,
                                        const RunningProgram::BoxLook& look) const {
    // A zero high word and a zero lParam are what WM_COMMAND carries for a menu choice; a control
    // would put its notification code and handle there.
    return program.Deliver(form1, WM_COMMAND, MAKEWPARAM(MenuCommand(itemName), 0), 0, look);
}

HWND Calculator::ShowAbout() const {
    Choose("N12");
    return program.WaitForWindow(kForm2Class);
}

std::optional<DWORD> Calculator::Exit() const {
    // The program may end before it answers.
    PostMessageW(form1, WM_COMMAND, MAKEWPARAM(MenuCommand("N2"), 0), 0);
    return program.WaitForExit();
}

const char* CalculatorTest::Program() const {
    return TSIFROMER_PROGRAM;
}

void CalculatorTest::SetUp() {
    calculator.emplace(Program());
    ASSERT_TRUE(calculator->Up());
}

void CalculatorTest::TearDown() {
    // A test may have ended the program itself, and then there is nothing left to check.
    if (!calculator || !calculator->program.Running()) return;
    EXPECT_EQ(calculator->Exit(), std::optional<DWORD>(0)) << "Exit did not end the program";
}

char SeparatorOfTheSettings() {
    return UserLocaleSeparator();
}

}  // namespace tsifromer::testing
