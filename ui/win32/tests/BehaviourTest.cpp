// The behaviour table on the real windows under Wine, driven from outside by the messages a
// user's clicks and keys become, a new program for each row. Each wait polls for what it waits
// for, within the bound.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/model/tests/BehaviourTable.h"
#include "ui/win32/tests/Calculator.h"

namespace tsifromer::testing {
namespace {

// Foreign code in the calculator's thread: the hook, for as long as it lives.
class ForeignWord {
  public:
    explicit ForeignWord(DWORD thread) {
        loaded_ = CreateEventW(nullptr, FALSE, FALSE, L"TsifromerForeignWordLoaded");
        module_ = LoadLibraryW(WindowsPath(TSIFROMER_FOREIGN_WORD_DLL).c_str());
        const FARPROC found =
            module_ != nullptr ? GetProcAddress(module_, "ForeignWordHook") : nullptr;
        // A FARPROC is any function: the export is a hook procedure.
        const auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(found));
        if (hook != nullptr) hook_ = SetWindowsHookExW(WH_GETMESSAGE, hook, module_, thread);
    }
    ~ForeignWord() {
        if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
        if (module_ != nullptr) FreeLibrary(module_);
        if (loaded_ != nullptr) CloseHandle(loaded_);
    }
    ForeignWord(const ForeignWord&) = delete;
    ForeignWord& operator=(const ForeignWord&) = delete;

    // Once the hook has run in the calculator's thread, which a message posted to its window
    // makes it do.
    bool LoadedIn(HWND window) const {
        if (hook_ == nullptr) return false;
        PostMessageW(window, WM_NULL, 0, 0);
        return WaitForSingleObject(loaded_, kBoundMilliseconds) == WAIT_OBJECT_0;
    }

  private:
    HANDLE loaded_ = nullptr;
    HMODULE module_ = nullptr;
    HHOOK hook_ = nullptr;
};

class Behaviour : public ::testing::Test {
  protected:
    GUITHREADINFO ThreadInfo() const { return calculator_->ThreadInfo(); }

    // The control with the focus by its row's name, and the active form by its name.
    std::string Focused() const {
        const HWND focus = ThreadInfo().hwndFocus;
        if (focus == nullptr) return "none";
        const int id = GetDlgCtrlID(focus);
        const HWND parent = GetParent(focus);
        if (parent == calculator_->form1) {
            if (id == kDisplayId) return std::string(layout::kDisplay.name);
            const int index = id - kFirstButtonId;
            if (index >= 0 && index < static_cast<int>(layout::kForm1Buttons.size()))
                return std::string(layout::kForm1Buttons[static_cast<std::size_t>(index)].name);
        }
        if (parent != nullptr && parent == calculator_->Form2() && id == kFirstButtonId)
            return std::string(layout::kForm2Button.name);
        return "other";
    }
    std::string Active() const {
        const HWND active = ThreadInfo().hwndActive;
        if (active == calculator_->form1) return "Form1";
        if (active != nullptr && active == calculator_->Form2()) return "Form2";
        return "none";
    }

    // What happens while a box is shown: clicks posted to buttons, each taken before the next
    // (a marker posted after it, the display's selection, shows when), then the box closed the
    // row's way; OK is left to the harness, which clicks it.
    RunningProgram::BoxLook WhileShown(const std::vector<std::string>& actions) const {
        return [this, actions](HWND box, const BoxSeen&) {
            boxPlaces_.push_back(ScreenRect(box));
            std::string close = "OK";
            int marker = 1;
            for (const std::string& action : actions) {
                if (!action.starts_with("post:")) {
                    close = action;
                    continue;
                }
                PostMessageW(calculator_->Button(action.substr(5)), BM_CLICK, 0, 0);
                PostMessageW(calculator_->display, EM_SETSEL, marker, marker);
                const bool taken = WaitFor([&] {
                    DWORD start = 0;
                    SendMessageTimeoutW(calculator_->display, EM_GETSEL,
                                        reinterpret_cast<WPARAM>(&start), 0, SMTO_NORMAL,
                                        kBoundMilliseconds, nullptr);
                    return start == static_cast<DWORD>(marker) ||
                           calculator_->DisplayText().size() < static_cast<std::size_t>(marker);
                });
                EXPECT_TRUE(taken) << action << " was not taken";
                ++marker;
            }
            if (close == "OK") return;
            const HWND ok = GetDlgItem(box, IDOK);
            if (close == "Enter") {
                PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 1);
            } else if (close == "Escape") {
                PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 1);
            } else {
                PostMessageW(ok, WM_KEYDOWN, VK_SPACE, 1);
                PostMessageW(ok, WM_KEYUP, VK_SPACE, 0xC0000001);
            }
            EXPECT_TRUE(WaitFor([box] { return !IsWindow(box) || !IsWindowVisible(box); }))
                << close << " did not close the box";
        };
    }

    std::vector<BoxSeen> Do(const behaviour::Action& action) {
        const std::string& word = action.word;
        const RunningProgram::BoxLook look = WhileShown(action.whileBoxShown);
        const RunningProgram& program = calculator_->program;
        if (word.starts_with("[")) {
            calculator_->Type(word.substr(1, word.size() - 2));
            return {};
        }
        if (word == "Enter" || word == "Space") {
            HWND focus = nullptr;
            EXPECT_TRUE(WaitFor([&] { return (focus = ThreadInfo().hwndFocus) != nullptr; }))
                << "no control has the focus for " << word;
            if (focus == nullptr) return {};
            if (word == "Enter") return program.Deliver(focus, WM_KEYDOWN, VK_RETURN, 1, look);
            program.Deliver(focus, WM_KEYDOWN, VK_SPACE, 1);
            return program.Deliver(focus, WM_KEYUP, VK_SPACE, 0xC0000001, look);
        }
        if (word.starts_with("menu:")) return calculator_->Choose(word.substr(5), look);
        if (word == "about:ОК")
            return program.Deliver(GetDlgItem(calculator_->Form2(), kFirstButtonId), BM_CLICK, 0, 0,
                                   look);
        if (word.starts_with("close:")) {
            const HWND form = word == "close:Form2" ? calculator_->Form2() : calculator_->form1;
            return program.Deliver(form, WM_CLOSE, 0, 0, look);
        }
        if (word.starts_with("fpu:")) {
            EXPECT_EQ(word, "fpu:007F") << "the hook loads 007F only";
            foreign_.emplace(GetWindowThreadProcessId(calculator_->form1, nullptr));
            EXPECT_TRUE(foreign_->LoadedIn(calculator_->form1)) << "the hook did not run";
            return {};
        }
        return calculator_->Click(word, look);
    }

    std::optional<Calculator> calculator_;
    std::optional<ForeignWord> foreign_;
    mutable std::vector<RECT> boxPlaces_;
};

TEST_F(Behaviour, EveryRowOfTheTable) {
    const char separator = SeparatorOfTheSettings();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    for (const behaviour::Row& row : behaviour::kRows) {
        SCOPED_TRACE(row.name);
        calculator_.emplace(TSIFROMER_PROGRAM);
        ASSERT_TRUE(calculator_->Up());
        std::vector<std::string> boxes;
        for (const behaviour::Action& action : behaviour::Actions(row.actions))
            for (const BoxSeen& box : Do(action)) boxes.push_back(Utf8(box.text));
        EXPECT_EQ(boxes, row.boxes);
        // The system's box wraps no long word: each, a quote of 64 letters too, is whole on the
        // screen.
        for (const RECT& place : boxPlaces_)
            EXPECT_TRUE(place.left >= 0 && place.right <= screenWidth)
                << "a box from " << place.left << " to " << place.right << " on a screen "
                << screenWidth << " wide";
        boxPlaces_.clear();
        if (row.ends) {
            EXPECT_EQ(calculator_->program.WaitForExit(), std::optional<DWORD>(0));
        } else {
            EXPECT_EQ(calculator_->DisplayText(), behaviour::WithSeparator(row.display, separator));
            if (!row.focus.empty()) {
                WaitFor([&] { return Focused() == row.focus; });
                EXPECT_EQ(Focused(), row.focus);
            }
            if (!row.active.empty()) {
                WaitFor([&] { return Active() == row.active; });
                EXPECT_EQ(Active(), row.active);
            }
            EXPECT_EQ(calculator_->Exit(), std::optional<DWORD>(0));
        }
        foreign_.reset();
    }
}

}  // namespace
}  // namespace tsifromer::testing
