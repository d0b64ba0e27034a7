// What assistive technology reads of the windows through Active Accessibility, from another
// process as a screen reader does: the tree of windows and controls, their roles and names.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ui/model/Layout.h"
#include "ui/win32/tests/Calculator.h"
#include "ui/win32/tests/ClientObject.h"

namespace tsifromer::testing {
namespace {

class NativeAccessibility : public CalculatorTest {};

// What Wine 8 gives for every window: the client object, named by the window's text.
TEST_F(NativeAccessibility, TreeGivesTheWindowsAndControlsWithTheirCaptions) {
    HWND form2 = calculator->ShowAbout();
    ASSERT_NE(form2, nullptr);
    struct Window {
        HWND handle;
        std::string_view caption;
    };
    for (const Window& window : {Window{calculator->form1, layout::kForm1.caption},
                                 Window{form2, layout::kForm2.caption}}) {
        SCOPED_TRACE(std::string(window.caption));
        const ClientObject read = ReadClientObject(window.handle);
        ASSERT_TRUE(read.found);
        EXPECT_EQ(Utf8(read.name), window.caption);
        EXPECT_EQ(read.role, ROLE_SYSTEM_CLIENT);
        // One child of the tree for each control of the window.
        EXPECT_EQ(read.children, static_cast<long>(ChildrenOf(window.handle).size()));
    }

    // The controls by their roles: Wine 8 knows an edit control's, the buttons give theirs
    // themselves, and for the labels Wine gives its generic client object's.
    struct Control {
        HWND handle;
        std::string_view caption;
        std::string_view meaning;  // the name by meaning, where the annotation is read
        long role;
    };
    // The display is named by its label, " ", or by meaning.
    std::vector<Control> controls{{calculator->display, layout::kDisplay.labelCaption,
                                   layout::kDisplay.accessibleName, ROLE_SYSTEM_TEXT}};
    for (std::size_t i = 0; i < layout::kForm1Buttons.size(); ++i) {
        const layout::ButtonRow& row = layout::kForm1Buttons[i];
        controls.push_back({GetDlgItem(calculator->form1, kFirstButtonId + static_cast<int>(i)),
                            row.caption, row.accessibleName, ROLE_SYSTEM_PUSHBUTTON});
    }
    for (std::size_t i = 0; i < layout::kForm2Labels.size(); ++i)
        controls.push_back({GetDlgItem(form2, kFirstLabelId + static_cast<int>(i)),
                            layout::kForm2Labels[i].text, layout::kForm2Labels[i].text,
                            ROLE_SYSTEM_STATICTEXT});
    controls.push_back({GetDlgItem(form2, kFirstButtonId), layout::kForm2Button.caption,
                        layout::kForm2Button.accessibleName, ROLE_SYSTEM_PUSHBUTTON});
    for (const Control& control : controls) {
        SCOPED_TRACE(std::string(control.caption));
        ASSERT_NE(control.handle, nullptr);
        const ClientObject read = ReadClientObject(control.handle);
        ASSERT_TRUE(read.found);
        if (control.role != ROLE_SYSTEM_STATICTEXT || read.role != ROLE_SYSTEM_CLIENT) {
            EXPECT_EQ(read.role, control.role);
        }
        const std::string name = Utf8(read.name);
        EXPECT_TRUE(name == control.caption || name == control.meaning) << "named '" << name << "'";
    }
}

// By meaning, as the Qt layer names them ("Семь", "Сложение"), with the role push button and
// the default action, whether or not the system reads annotations (Wine 8 does not): the
// buttons answer for themselves. Doing the default action of "7", "+", "2" and "=" from here
// presses them as clicks do.
TEST_F(NativeAccessibility, ButtonsAreNamedByMeaningAndPressedByTheirDefaultAction) {
    HWND form2 = calculator->ShowAbout();
    ASSERT_NE(form2, nullptr);
    struct Button {
        HWND handle;
        const layout::ButtonRow& row;
    };
    std::vector<Button> buttons;
    for (std::size_t i = 0; i < layout::kForm1Buttons.size(); ++i)
        buttons.push_back({GetDlgItem(calculator->form1, kFirstButtonId + static_cast<int>(i)),
                           layout::kForm1Buttons[i]});
    buttons.push_back({GetDlgItem(form2, kFirstButtonId), layout::kForm2Button});
    for (const Button& button : buttons) {
        SCOPED_TRACE(std::string(button.row.name));
        const ClientObject read = ReadClientObject(button.handle);
        ASSERT_TRUE(read.found);
        EXPECT_EQ(Utf8(read.name), button.row.accessibleName);
        EXPECT_EQ(read.role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ(Utf8(read.defaultAction), "Нажать");
        EXPECT_EQ(read.window, button.handle) << "the object stands for another window";
    }

    for (const std::string_view caption : {"7", "+", "2", "="}) {
        SCOPED_TRACE(std::string(caption));
        EXPECT_TRUE(DoDefaultAction(calculator->Button(caption)));
    }
    // The clicks are posted to the buttons, and run in turn from the program's message loop.
    for (int wait = 0; wait < 100 && calculator->DisplayText() != "9"; ++wait) Sleep(50);
    EXPECT_EQ(calculator->DisplayText(), "9");
}

// EVENT_OBJECT_LIVEREGIONCHANGED and UI Automation's live setting with its value Polite, which
// the headers here lack.
constexpr DWORD kLiveRegionChanged = 0x8019;
constexpr long kLiveSettingProperty = 30135;
constexpr long kPolite = 1;

// Listens out of context, as a screen reader does, to one program's live-region events; they
// come into this thread's queue and are taken, each with the value its object has then, while
// it pumps messages. The process is told apart here: Wine 8 gives a hook that names a process
// and skips its own no event at all.
class LiveRegionListener {
  public:
    struct Heard {
        HWND window = nullptr;
        std::wstring value;
        bool read = false;  // the object and its value were read
    };

    explicit LiveRegionListener(DWORD process) : process_(process) {
        current_ = this;
        hook_ = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, &Procedure, 0, 0,
                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    }
    ~LiveRegionListener() {
        if (hook_ != nullptr) UnhookWinEvent(hook_);
        current_ = nullptr;
    }
    LiveRegionListener(const LiveRegionListener&) = delete;
    LiveRegionListener& operator=(const LiveRegionListener&) = delete;

    bool Listening() const { return hook_ != nullptr; }
    const std::vector<Heard>& heard() const { return heard_; }

    // Pumps this thread's messages until `count` events have come, within the bound.
    bool WaitForCount(std::size_t count) {
        return WaitFor([&] {
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            return heard_.size() >= count;
        });
    }

  private:
    static void CALLBACK Procedure(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child,
                                   DWORD, DWORD) {
        DWORD from = 0;
        GetWindowThreadProcessId(window, &from);
        if (current_ == nullptr || from != current_->process_) return;
        Heard heard;
        heard.window = window;
        IAccessible* accessible = nullptr;
        VARIANT which{};
        if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                                static_cast<DWORD>(child), &accessible, &which)) &&
            accessible != nullptr) {
            BSTR value = nullptr;
            if (SUCCEEDED(accessible->get_accValue(which, &value))) {
                heard.read = true;
                if (value != nullptr) heard.value.assign(value, SysStringLen(value));
                SysFreeString(value);
            }
            VariantClear(&which);
            accessible->Release();
        }
        current_->heard_.push_back(heard);
    }

    static inline LiveRegionListener* current_ = nullptr;
    DWORD process_;
    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Heard> heard_;
};

// Each result and the cleared display come to a listener as the display's live-region event
// with the display's text as its value, also with the focus on "="; digits bring none. Events
// come in the order they were raised, so a digit's would be heard before the next result's.
TEST_F(NativeAccessibility, ResultsComeAsTheDisplaysLiveRegionEventWithTheResultAsItsValue) {
    LiveRegionListener listener(calculator->program.Id());
    ASSERT_TRUE(listener.Listening());
    struct Step {
        std::string_view key;
        bool told;
    };
    const std::vector<Step> steps{{"1", false}, {"2", false}, {"+", true},   {"3", false},
                                  {"=", true},  {"4", false}, {"sqr", true}, {"с", true},
                                  {"9", false}, {"*", true},  {"5", false},  {"=", true}};
    const char separator = SeparatorOfTheSettings();
    std::string keys;
    std::size_t told = 0;
    for (const Step& step : steps) {
        keys += keys.empty() ? "" : " ";
        keys += step.key;
        SCOPED_TRACE(keys);
        calculator->Click(step.key);
        if (!step.told) continue;
        ++told;
        ASSERT_TRUE(listener.WaitForCount(told)) << "no live-region event";
        ASSERT_EQ(listener.heard().size(), told) << "an event for a key that tells nothing";
        const LiveRegionListener::Heard& heard = listener.heard().back();
        EXPECT_EQ(heard.window, calculator->display);
        ASSERT_TRUE(heard.read) << "the event's object has no value";
        EXPECT_EQ(Utf8(heard.value), RunOnCore(keys, separator).display);
        EXPECT_EQ(Utf8(heard.value), calculator->DisplayText());
        if (step.key == "=") {
            EXPECT_EQ(calculator->ThreadInfo().hwndFocus, calculator->Button("="))
                << "the focus left \"=\"";
        }
    }
}

// UI Automation, which readers ask, reads the display's live setting as Polite. Its client
// functions are looked up: the headers here declare none.
TEST_F(NativeAccessibility, DisplayIsAPoliteLiveRegion) {
    if (UnderWine())
        GTEST_SKIP() << "skipped: Wine 8 keeps no annotations and makes no UI Automation nodes "
                        "(SetHwndProp and UiaNodeFromHandle answer E_NOTIMPL): no live setting "
                        "to read back";
    const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    ASSERT_NE(core, nullptr);
    using NodeFromHandle = HRESULT(WINAPI*)(HWND, HANDLE*);
    using GetPropertyValue = HRESULT(WINAPI*)(HANDLE, long, VARIANT*);
    using NodeRelease = BOOL(WINAPI*)(HANDLE);
    const auto find = [core](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(core, name));
    };
    const auto nodeFromHandle = reinterpret_cast<NodeFromHandle>(find("UiaNodeFromHandle"));
    const auto getPropertyValue = reinterpret_cast<GetPropertyValue>(find("UiaGetPropertyValue"));
    const auto nodeRelease = reinterpret_cast<NodeRelease>(find("UiaNodeRelease"));
    ASSERT_TRUE(nodeFromHandle != nullptr && getPropertyValue != nullptr && nodeRelease != nullptr);
    HANDLE node = nullptr;
    const HRESULT made = nodeFromHandle(calculator->display, &node);
    ASSERT_TRUE(SUCCEEDED(made) && node != nullptr) << std::hex << made;
    VARIANT setting{};
    const HRESULT got = getPropertyValue(node, kLiveSettingProperty, &setting);
    EXPECT_TRUE(SUCCEEDED(got)) << std::hex << got;
    EXPECT_EQ(setting.vt, VT_I4);
    EXPECT_EQ(setting.lVal, kPolite);
    VariantClear(&setting);
    nodeRelease(node);
    FreeLibrary(core);
}

}  // namespace
}  // namespace tsifromer::testing
