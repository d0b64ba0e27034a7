// What assistive technology reads of the windows through Active Accessibility, from another
// process as a screen reader does: the tree of windows and controls, their roles and names.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/model/Layout.h"
#include "ui/win32/tests/Calculator.h"

namespace tsifromer::testing {
namespace {

struct Read {
    bool found = false;
    std::wstring name;
    long role = -1;
    long children = -1;
    std::wstring defaultAction;
    HWND window = nullptr;  // the window the object says it stands for
};

// The client object of a window, the one a screen reader reads the window's content by.
Read ReadAccessible(HWND window) {
    Read read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return read;
    read.found = true;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
        read.name = name;
        SysFreeString(name);
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) read.role = role.lVal;
    object->get_accChildCount(&read.children);
    BSTR action = nullptr;
    if (SUCCEEDED(object->get_accDefaultAction(self, &action)) && action != nullptr) {
        read.defaultAction = action;
        SysFreeString(action);
    }
    WindowFromAccessibleObject(object, &read.window);
    object->Release();
    return read;
}

// Does the default action of the window's client object, and waits for the program to have
// handled the messages that it brought.
bool DoDefaultAction(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return false;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const bool done = SUCCEEDED(object->accDoDefaultAction(self));
    object->Release();
    return done;
}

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
        const Read read = ReadAccessible(window.handle);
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
        const Read read = ReadAccessible(control.handle);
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
        const Read read = ReadAccessible(button.handle);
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

}  // namespace
}  // namespace tsifromer::testing
