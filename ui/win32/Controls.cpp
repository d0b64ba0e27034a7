/*
 * Gives push buttons their keypad keys through a window subclass, and lets the engine read and
 * write the display as UTF-8. A button claims Enter and the arrows in its answer to WM_GETDLGCODE,
 * or the dialog handling of the message loop would use them up before WM_KEYDOWN arrives. Every
 * engine write goes through WriteByTheEngine, which keeps replacing_ set during the write, so that
 * a form asking Replacing() can tell the resulting change notice from a user's edit.
 */
#include "ui/win32/Controls.h"

#include <commctrl.h>

#include "ui/win32/Guards.h"
#include "ui/win32/Text.h"

namespace tsifromer {

namespace {

constexpr UINT_PTR kKeypadButton = 1;

bool IsKeypadKey(WPARAM key) {
    switch (key) {
        case VK_RETURN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            return true;
        default:
            return false;
    }
}

// GetKeyState sets the top bit of its SHORT while a key is down, so a held key reads as negative
// and zero or above means that it is up.
bool Unmodified() {
    return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
}

LRESULT CALLBACK KeypadButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR) {
    return Guarded(button, [&]() -> LRESULT {
        switch (message) {
            case WM_GETDLGCODE: {
                // The dialog keyboard handling of the loop leaves these keys to the button.
                const LRESULT code = DefSubclassProc(button, message, wParam, lParam);
                const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
                // A null lParam is a general question about the control rather than about one key,
                // as the arrow branch below asks it; the button's standard code is then the whole
                // answer.
                if (keyMessage != nullptr && keyMessage->message == WM_KEYDOWN &&
                    IsKeypadKey(keyMessage->wParam) && Unmodified())
                    return code | DLGC_WANTMESSAGE;
                return code;
            }
            case WM_KEYDOWN:
                if (!IsKeypadKey(wParam) || !Unmodified()) break;
                if (wParam == VK_RETURN) {
                    SendMessageW(button, BM_CLICK, 0, 0);
                } else {
                    const HWND form = GetParent(button);
                    const bool back = wParam == VK_LEFT || wParam == VK_UP;
                    if (const HWND next = GetNextDlgTabItem(form, button, back)) {
                        SetFocus(next);
                        // As Tab does: the display's whole text selected.
                        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                            SendMessageW(next, EM_SETSEL, 0, -1);
                    }
                }
                return 0;
            case WM_NCDESTROY:
                RemoveWindowSubclass(button, KeypadButtonProcedure, kKeypadButton);
                break;
            default:
                break;
        }
        return DefSubclassProc(button, message, wParam, lParam);
    });
}

}  // namespace

void MakeKeypadButton(HWND button) {
    SetWindowSubclass(button, KeypadButtonProcedure, kKeypadButton, 0);
}

void TLabeledEdit::Attach(HWND field, HWND label) {
    field_.Attach(field);
    label_ = label;
}

std::string TLabeledEdit::ReadText() const {
    const std::u16string& text = field_.Text();
    return Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

namespace {

std::u16string Units(const std::string& utf8) {
    const std::wstring wide = Widen(utf8);
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace

template <class Write>
void TLabeledEdit::WriteByTheEngine(Write&& write) {
    // TDisplayField::Changed sends its EN_CHANGE rather than posting it, so the form handles the
    // notice while the flag is still set; a posted one would arrive after the reset and pass for
    // typing.
    replacing_ = true;
    write();
    replacing_ = false;
    // A result equal to the text before ("+" after "12") is spoken all the same.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, Field(), OBJID_CLIENT, CHILDID_SELF);
}

void TLabeledEdit::ReplaceText(const std::string& text) {
    WriteByTheEngine([&] { field_.Replace(Units(text)); });
}

void TLabeledEdit::AppendText(std::string_view tail) {
    WriteByTheEngine([&] { field_.Append(Units(std::string(tail))); });
}

}  // namespace tsifromer
