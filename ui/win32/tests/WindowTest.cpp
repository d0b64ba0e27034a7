// The real windows under Wine, driven from outside by the messages a user's clicks and keys
// become: every result is compared with the core's for the same keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/model/Layout.h"
#include "ui/win32/tests/Calculator.h"

namespace tsifromer::testing {
namespace {

class NativeWindows : public CalculatorTest {
  protected:
    // A calculator at its start values: the state of the last one is not visible from outside,
    // so a clean start is a new program.
    void Restart() {
        EXPECT_EQ(calculator->Exit(), std::optional<DWORD>(0));
        calculator.emplace(Program());
        ASSERT_TRUE(calculator->Up());
    }

    GUITHREADINFO ThreadInfo() const { return calculator->ThreadInfo(); }
    bool BecomesActive(HWND window) const {
        return WaitFor([&] { return ThreadInfo().hwndActive == window; });
    }

    const char separator_ = SeparatorOfTheSettings();
};

TEST_F(NativeWindows, KeySequencesThroughTheButtonsMatchTheCore) {
    bool fresh = true;
    for (const KeySequence& row : kKeySequences) {
        SCOPED_TRACE(row.keys);
        if (!fresh) {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        fresh = false;
        const Outcome window = calculator->Run(row.keys);
        EXPECT_EQ(window, RunOnCore(row.keys, separator_));
        if (row.display != nullptr) {
            EXPECT_EQ(window.display, row.display);
        }
    }
}

TEST_F(NativeWindows, TypingIntoTheDisplayIsTheEntry) {
    const char* const rows[] = {
        "[12] + 3 =",             // typed, then an operation: the typed number is the entry
        "1 + [12a] = с 2 + 3 =",  // typed text is not filtered
        "[1E200] sqr sqr",        // beyond a double, then too large
        "[ 7] sqr",               // blanks as typed
        "2 [5] + 1 =",            // typing replaces what the keys built
        "[Цифромер] sqr",         // any character, quoted whole in the box
    };
    bool fresh = true;
    for (const char* keys : rows) {
        SCOPED_TRACE(keys);
        if (!fresh) {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        fresh = false;
        EXPECT_EQ(calculator->Run(keys), RunOnCore(keys, separator_));
    }
}

TEST_F(NativeWindows, PastedTextPastTheEditControlsOwnLimitIsKept) {
    // An edit control refuses more than 30 000 characters unless told otherwise.
    const std::wstring pasted(40000, L'1');
    calculator->program.Deliver(calculator->display, EM_SETSEL, 0, -1);
    calculator->program.Deliver(calculator->display, EM_REPLACESEL, TRUE,
                                reinterpret_cast<LPARAM>(pasted.c_str()));
    EXPECT_EQ(TextOf(calculator->display).size(), pasted.size());
    // The pasted text is the entry that the operation applies.
    const std::string keys = "[" + std::string(40000, '1') + "] +";
    EXPECT_EQ(calculator->Run("+").boxes, RunOnCore(keys, separator_).boxes);
}

TEST_F(NativeWindows, EachActionItemDoesWhatItsButtonDoes) {
    // From here every item ends otherwise than every other.
    const std::string before = "с 2 , 5 + 3 0";
    for (const layout::MenuRow& item : layout::kForm1Menu) {
        if (item.parent != "N3") continue;
        SCOPED_TRACE(std::string(item.name));
        std::string caption;
        for (const layout::ButtonRow& button : layout::kForm1Buttons)
            if (button.handler == item.handler) caption = button.caption;
        ASSERT_FALSE(caption.empty()) << "no button runs what the item runs";

        calculator->Run(before);
        Outcome byItem;
        for (const BoxSeen& box : calculator->Choose(item.name))
            byItem.boxes.push_back(Utf8(box.text));
        const Outcome afterItem = calculator->Run("=");
        byItem.display = afterItem.display;
        byItem.boxes.insert(byItem.boxes.end(), afterItem.boxes.begin(), afterItem.boxes.end());

        calculator->Run(before);
        const Outcome byButton = calculator->Run(caption + " =");
        EXPECT_EQ(byItem, byButton);
        EXPECT_EQ(byButton, RunOnCore(before + " " + caption + " =", separator_));
    }
}

TEST_F(NativeWindows, EachFaultShowsItsBoxAndTheCalculatorStaysUsable) {
    struct Row {
        const char* keys;
        const char* text;
    };
    const Row rows[] = {
        {"[] sqr", "'' is not a valid floating point value."},
        {"[12a] sqr", "'12a' is not a valid floating point value."},
        {"5 / 0 =", "Floating point division by zero."},
        {"0 / 0 =", "Invalid floating point operation."},
        {"3 - 5 = sqrt", "Invalid floating point operation."},
        {"[1E200] sqr sqr", "Floating point overflow."},
    };
    const std::wstring title = Wide(layout::kApplicationTitle);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        const std::vector<std::string> tokens = Tokens(std::string("с ") + row.keys);
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens[i].front() == '[')
                calculator->Type(tokens[i].substr(1, tokens[i].size() - 2));
            else
                EXPECT_TRUE(calculator->Click(tokens[i]).empty());
        }
        bool looked = false;
        const std::vector<BoxSeen> boxes =
            calculator->Click(tokens.back(), [&](HWND box, const BoxSeen& seen) {
                looked = true;
                // Found as a user's tools find it: by its class and the program's title.
                EXPECT_EQ(FindWindowW(L"#32770", title.c_str()), box);
                EXPECT_EQ(seen.owner, calculator->application);
                // Modal to the whole program: the main window takes no input meanwhile.
                EXPECT_FALSE(IsWindowEnabled(calculator->form1));
            });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(looked);
        const BoxSeen& box = boxes.front();
        EXPECT_EQ(box.caption, title);
        EXPECT_EQ(Utf8(box.text), row.text);
        EXPECT_EQ(box.buttons.size(), 1u) << "one OK button";
        EXPECT_TRUE(box.errorIcon);
        EXPECT_EQ(RunOnCore(row.keys, separator_).boxes, std::vector<std::string>{row.text});

        EXPECT_TRUE(IsWindowEnabled(calculator->form1));
        EXPECT_TRUE(BecomesActive(calculator->form1));
        EXPECT_EQ(calculator->Run("с 2 + 3 =").display, "5");
    }
}

TEST_F(NativeWindows, FaultWithTheAboutWindowOpenLeavesBothWindows) {
    HWND form2 = calculator->ShowAbout();
    ASSERT_NE(form2, nullptr);
    calculator->Run("5 / 0");
    const std::vector<BoxSeen> boxes = calculator->Click("=", [&](HWND, const BoxSeen&) {
        EXPECT_FALSE(IsWindowEnabled(calculator->form1));
        EXPECT_FALSE(IsWindowEnabled(form2));
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes.front().text), "Floating point division by zero.");
    EXPECT_TRUE(IsWindowVisible(calculator->form1));
    EXPECT_TRUE(IsWindowVisible(form2));
    EXPECT_TRUE(IsWindowEnabled(calculator->form1));
    EXPECT_TRUE(IsWindowEnabled(form2));
}

TEST_F(NativeWindows, AboutShowsHidesAndComesBackWhereItWas) {
    EXPECT_EQ(calculator->Form2(), nullptr) << "made before it was first shown";
    HWND form2 = calculator->ShowAbout();
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(Utf8(TextOf(form2)), layout::kForm2.caption);
    EXPECT_EQ(GetWindow(form2, GW_OWNER), calculator->application);
    HWND ok = GetDlgItem(form2, kFirstButtonId);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Utf8(TextOf(ok)), layout::kForm2Button.caption);
    EXPECT_TRUE(BecomesActive(form2));
    EXPECT_EQ(ThreadInfo().hwndFocus, ok);

    // Where the user leaves it.
    const RECT opened = ScreenRect(form2);
    SetWindowPos(form2, nullptr, opened.left - 40, opened.top + 30, opened.right - opened.left + 20,
                 opened.bottom - opened.top + 10, SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT left = ScreenRect(form2);
    ASSERT_NE(left.left, opened.left);

    struct Closer {
        const char* how;
        std::function<void()> close;
    };
    const Closer closers[] = {
        {"its close box", [&] { calculator->program.Deliver(form2, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"ОК", [&] { calculator->program.Deliver(ok, BM_CLICK, 0, 0); }},
        {"WM_CLOSE", [&] { calculator->program.Deliver(form2, WM_CLOSE, 0, 0); }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.how);
        closer.close();
        EXPECT_FALSE(IsWindowVisible(form2));
        EXPECT_TRUE(calculator->program.Running());
        EXPECT_TRUE(BecomesActive(calculator->form1));
        EXPECT_EQ(calculator->ShowAbout(), form2) << "a second About window";
        EXPECT_TRUE(SameRect(ScreenRect(form2), left));
        EXPECT_TRUE(BecomesActive(form2));
    }

    // Chosen while it shows: the one window, raised and active again.
    SetForegroundWindow(calculator->form1);
    ASSERT_TRUE(BecomesActive(calculator->form1));
    calculator->Choose("N12");
    EXPECT_TRUE(BecomesActive(form2));
    EXPECT_EQ(calculator->program.TopLevelWindows(kForm2Class).size(), 1u);
    EXPECT_TRUE(SameRect(ScreenRect(form2), left));
}

// The automatic access keys, marked in the native captions as the menu shows them: written
// out here, not derived again.
TEST_F(NativeWindows, MenuCaptionsMarkTheirAccessKeys) {
    HMENU bar = GetMenu(calculator->form1);
    ASSERT_NE(bar, nullptr);
    if (UnderWine())
        GTEST_SKIP() << "skipped: Wine 8 reads no menu of another process (GetMenuItemCount "
                        "fails); the keys themselves are tested by AltAndALetterChooseMenuItems";
    // clang-format off
    const std::vector<std::vector<const char*>> menus = {
        {"Выход"},
        {"Сложение", "Вычитание", "Умножение", "Деление", "Квадрат числа", "корень",
         "&sin", "&cos", "&tg", "ct&g"},
        {"О программе"},
    };
    // clang-format on
    const char* const barItems[] = {"Файл", "Действие", "Помощь"};
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    const auto caption = [](HMENU menu, int position) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
        return Utf8(text);
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(caption(bar, i), barItems[i]);
        HMENU menu = GetSubMenu(bar, i);
        ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(menus[i].size()));
        for (std::size_t j = 0; j < menus[i].size(); ++j)
            EXPECT_EQ(caption(menu, static_cast<int>(j)), menus[i][j]);
    }
}

// The menus by the keyboard: Alt and a letter opens a menu of the menu bar by its caption's
// initial, and a letter in the menu chooses an item by its access key or its initial. What is
// posted is taken when the program gets to it: each step waits for its sign.
TEST_F(NativeWindows, AltAndALetterChooseMenuItems) {
    const auto openMenus = [&] {
        std::size_t open = 0;
        for (HWND menu : calculator->program.TopLevelWindows(L"#32768"))
            open += IsWindowVisible(menu) ? 1 : 0;
        return open;
    };
    // Alt+letter as the keyboard gives it to the focused control, then a letter in the menu.
    const auto type = [&](wchar_t menu, wchar_t item) -> ::testing::AssertionResult {
        // The focus comes a moment after the activation.
        HWND focus = nullptr;
        const auto focusInMainWindow = [&] {
            focus = ThreadInfo().hwndFocus;
            return focus == calculator->form1 || IsChild(calculator->form1, focus);
        };
        // Wine with no window manager completes an activation a moment after it was asked
        // for, and one that lands after the menu opened closes it again, choosing nothing:
        // Alt+letter is given again then, as a user would press it again.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (!WaitFor(focusInMainWindow))
                return ::testing::AssertionFailure() << "the focus is not in the main window";
            PostMessageW(focus, WM_SYSCHAR, menu, 1 | (KF_ALTDOWN << 16));
            opened = WaitFor([&] { return openMenus() > 0; }, 7000);
        }
        if (!opened) return ::testing::AssertionFailure() << "no menu opened";
        PostMessageW(focus, WM_CHAR, item, 1);
        if (!WaitFor([&] { return openMenus() == 0; }))
            return ::testing::AssertionFailure() << "the menu stayed open";
        return ::testing::AssertionSuccess();
    };

    struct Row {
        wchar_t menu;
        wchar_t item;
        const char* caption;  // the button that runs the same
    };
    // From "2,5 + 30" every item shows something else.
    const Row rows[] = {
        {L'д', L'G', "ctg"}, {L'Д', L's', "sin"}, {L'д', L'C', "cos"}, {L'Д', L't', "tg"},
        {L'Д', L'С', "+"},   {L'д', L'в', "-"},   {L'Д', L'у', "*"},   {L'Д', L'Д', "/"},
    };
    const std::string before = "с 2 , 5 + 3 0";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("Alt+") + Utf8(std::wstring(1, row.menu)) + ", " +
                     Utf8(std::wstring(1, row.item)) + " as " + row.caption);
        calculator->Run(before);
        ASSERT_TRUE(type(row.menu, row.item)) << "the menu did not open and close";
        // The item's command comes as a message of its own, after the menu has closed.
        const std::string shown = RunOnCore(before + " " + row.caption, separator_).display;
        EXPECT_TRUE(WaitFor([&] { return calculator->DisplayText() == shown; }))
            << "shows '" << calculator->DisplayText() << "', not '" << shown << "'";
        EXPECT_EQ(calculator->Run("="), RunOnCore(before + " " + row.caption + " =", separator_));
    }

    // "Помощь", "О программе".
    ASSERT_TRUE(type(L'П', L'О'));
    HWND form2 = calculator->program.WaitForWindow(kForm2Class);
    ASSERT_NE(form2, nullptr);
    // Keys go to the active window: back to the main one, once About has become active (a
    // late activation would close the next menu).
    ASSERT_TRUE(BecomesActive(form2));
    calculator->program.Deliver(GetDlgItem(form2, kFirstButtonId), BM_CLICK, 0, 0);
    ASSERT_TRUE(BecomesActive(calculator->form1));
    // "Файл", "Выход".
    ASSERT_TRUE(type(L'ф', L'В'));
    EXPECT_EQ(calculator->program.WaitForExit(), std::optional<DWORD>(0));
}

// The run setting of a shortcut, as Windows passes it to the program: maximised, minimised to
// its task-bar entry, and any other value the normal state.
TEST_F(NativeWindows, StartsInTheShowStateOfItsShortcut) {
    calculator->Exit();
    {
        SCOPED_TRACE("maximised");
        calculator.emplace(Program(), SW_SHOWMAXIMIZED);
        ASSERT_TRUE(calculator->Up());
        EXPECT_TRUE(WaitFor([&] { return IsZoomed(calculator->form1) != FALSE; }));
        EXPECT_EQ(calculator->Exit(), std::optional<DWORD>(0));
    }
    {
        SCOPED_TRACE("any other value");
        calculator.emplace(Program(), SW_SHOWMINIMIZED);
        ASSERT_TRUE(calculator->Up());
        EXPECT_FALSE(IsIconic(calculator->form1));
        EXPECT_FALSE(IsZoomed(calculator->form1));
        EXPECT_EQ(calculator->Exit(), std::optional<DWORD>(0));
    }
    SCOPED_TRACE("minimised");
    calculator.reset();
    RunningProgram program(Program(), SW_SHOWMINNOACTIVE);
    HWND application = program.WaitForWindow(kApplicationClass, /*visible=*/false);
    ASSERT_NE(application, nullptr);
    HWND form1 = program.WaitForWindow(kForm1Class, /*visible=*/false);
    ASSERT_NE(form1, nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(application) != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(form1)) << "only the task-bar entry shows";
    // Restored from its entry, the main window comes up.
    program.Deliver(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form1) != FALSE; }));
    PostMessageW(form1, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(NativeWindows, ExitCodeIsZeroOnExitAndOnTheCloseBox) {
    struct Closer {
        const char* how;
        std::function<void(const Calculator&)> close;
    };
    const Closer closers[] = {
        {"Выход", [](const Calculator& c) { c.Exit(); }},
        {"WM_CLOSE", [](const Calculator& c) { PostMessageW(c.form1, WM_CLOSE, 0, 0); }},
        {"the close box",
         [](const Calculator& c) { PostMessageW(c.form1, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"the end of the session",
         [](const Calculator& c) {
             for (HWND window : {c.application, c.form1}) {
                 DWORD_PTR mayEnd = 0;
                 EXPECT_NE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL,
                                               kBoundMilliseconds, &mayEnd),
                           0);
                 EXPECT_EQ(mayEnd, TRUE) << "the session's end was refused";
             }
             for (HWND window : {c.application, c.form1})
                 SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL,
                                     kBoundMilliseconds, nullptr);
         }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.how);
        if (!calculator->program.Running()) calculator.emplace(Program());
        ASSERT_TRUE(calculator->Up());
        // Whatever else is open.
        ASSERT_NE(calculator->ShowAbout(), nullptr);
        closer.close(*calculator);
        EXPECT_EQ(calculator->program.WaitForExit(), std::optional<DWORD>(0));
    }
}

}  // namespace
}  // namespace tsifromer::testing
