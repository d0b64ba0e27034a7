// The display under Wine as another program and the user see it: every message of a one-line
// Edit answered from the whole text however long, the caret after the last digit keyed, the
// user's text kept as typed, and undo in a line edit's steps.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <string>

#include "ui/win32/tests/Calculator.h"
#include "ui/win32/tests/ClientObject.h"

namespace tsifromer::testing {
namespace {

class NativeDisplay : public CalculatorTest {
  protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(calculator->display, message, wParam, lParam, SMTO_NORMAL,
                            kBoundMilliseconds, &result);
        return static_cast<LRESULT>(result);
    }
    void TypeUnits(const std::wstring& units) const {
        for (const wchar_t c : units) Send(WM_CHAR, c, 1);
    }
};

TEST_F(NativeDisplay, SixtyDigitKeysLeaveTheCaretAfterTheLastInView) {
    std::string keys = "с";
    for (int i = 0; i < 60; ++i) keys += i % 2 == 0 ? " 7" : " 8";
    calculator->Run(keys);
    ASSERT_EQ(TextOf(calculator->display).size(), 60U);
    EXPECT_EQ(Send(EM_GETSEL), MAKELRESULT(60, 60));
    // The first digits have scrolled out; the last one is inside the field.
    EXPECT_GT(Send(EM_GETFIRSTVISIBLELINE), 0);
    RECT client{};
    GetClientRect(calculator->display, &client);
    const LRESULT last = Send(EM_POSFROMCHAR, 59);
    ASSERT_NE(last, -1);
    EXPECT_GE(static_cast<short>(LOWORD(last)), 0);
    EXPECT_LT(static_cast<short>(LOWORD(last)), client.right);
}

TEST_F(NativeDisplay, LoneSurrogateSurvivesADigitKey) {
    TypeUnits(std::wstring{L'1', wchar_t(0xD83D)});
    calculator->Run("5");
    EXPECT_EQ(TextOf(calculator->display), (std::wstring{L'1', wchar_t(0xD83D), L'5'}));
}

TEST_F(NativeDisplay, EveryMessageAnswersFromTheWholeText) {
    std::wstring pasted;
    for (int i = 0; i < 20000; ++i) pasted += L"1234567890";
    calculator->program.Deliver(calculator->display, EM_SETSEL, 0, -1);
    calculator->program.Deliver(calculator->display, EM_REPLACESEL, TRUE,
                                reinterpret_cast<LPARAM>(pasted.c_str()));
    EXPECT_EQ(Send(WM_GETTEXTLENGTH), 200000);
    EXPECT_EQ(TextOf(calculator->display), pasted);
    EXPECT_EQ(Send(EM_LINELENGTH, 0), 200000);
    EXPECT_EQ(Send(EM_GETLINECOUNT), 1);
    EXPECT_EQ(Send(EM_LINEINDEX, 0), 0);
    EXPECT_EQ(Send(EM_LINEFROMCHAR, 150000), 0);
    // The caret at the end, past what fits in the return value's words; the field shows the
    // text's end.
    EXPECT_EQ(Send(EM_GETSEL), -1);
    EXPECT_GT(Send(EM_GETFIRSTVISIBLELINE), 199000);
    Send(EM_SETSEL, 5, 8);
    EXPECT_EQ(Send(EM_GETSEL), MAKELRESULT(5, 8));
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
    EXPECT_GT(Send(EM_GETLIMITTEXT), 200000);
    // Assistive technology reads the whole text as the field's value.
    const ClientObject object = ReadClientObject(calculator->display);
    EXPECT_EQ(object.role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(object.value, pasted);
    EXPECT_TRUE(object.state & STATE_SYSTEM_FOCUSABLE);
    // The paste is one step back.
    EXPECT_TRUE(Send(EM_CANUNDO));
    EXPECT_TRUE(Send(EM_UNDO));
    EXPECT_EQ(Send(WM_GETTEXTLENGTH), 0);
    EXPECT_FALSE(Send(EM_CANUNDO));
}

// Edits and moves far from the text's end: the slice the Edit holds follows the caret, and what
// it shows is where the whole text has it.
TEST_F(NativeDisplay, EditsInsideALongTextLandWhereTheCaretIs) {
    std::wstring pasted;
    for (int i = 0; i < 20000; ++i) pasted += L"1234567890";
    Send(EM_SETSEL, 0, -1);
    calculator->program.Deliver(calculator->display, EM_REPLACESEL, TRUE,
                                reinterpret_cast<LPARAM>(pasted.c_str()));
    Send(WM_KEYDOWN, VK_HOME, 1);
    TypeUnits(L"xy");
    for (int i = 0; i < 700; ++i) Send(WM_KEYDOWN, VK_RIGHT, 1);
    TypeUnits(L"z");
    const std::wstring expected = L"xy" + pasted.substr(0, 700) + L"z" + pasted.substr(700);
    EXPECT_EQ(TextOf(calculator->display), expected);
    EXPECT_EQ(Send(EM_GETSEL), MAKELRESULT(703, 703));
    // The caret's character is drawn where the pointer finds it again.
    const LRESULT at = Send(EM_POSFROMCHAR, 702);
    ASSERT_NE(at, -1);
    const LRESULT found = Send(EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 1));
    EXPECT_EQ(LOWORD(found), 702);
    // Undo takes back the last typing, then the typing before the moves.
    Send(EM_UNDO);
    Send(EM_UNDO);
    EXPECT_EQ(TextOf(calculator->display), pasted);
}

TEST_F(NativeDisplay, UndoStepsAsALineEdits) {
    calculator->Run("с");
    Send(EM_SETSEL, 0, -1);
    TypeUnits(L"abc\bd");
    EXPECT_EQ(TextOf(calculator->display), L"abd");
    const wchar_t ctrlZ = L'Z' - 0x40;
    TypeUnits(std::wstring(1, ctrlZ));
    EXPECT_EQ(TextOf(calculator->display), L"ab");
    TypeUnits(std::wstring(1, ctrlZ));
    EXPECT_EQ(TextOf(calculator->display), L"abc");
    TypeUnits(std::wstring(1, ctrlZ));
    EXPECT_EQ(TextOf(calculator->display), L"0");
    EXPECT_EQ(Send(EM_GETSEL), MAKELRESULT(0, 1));
}

}  // namespace
}  // namespace tsifromer::testing
