// The controls of the two windows, with the keyboard behaviour the windows rely on: the system's
// BUTTON, EDIT and STATIC, of which the buttons and the display are given a little more.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "engine/Display.h"
#include "ui/win32/DisplayField.h"

namespace tsifromer {

// A push button: while it has the focus, Enter runs its command (as Space does, the button's
// own), the arrow keys move the focus along the tab order (Right and Down forwards, Left and Up
// back), and Escape does nothing. No character key presses it.
void MakeKeypadButton(HWND button);

// The display: the engine reads and replaces its whole text as UTF-8. It has no length limit
// of its own, and stays as quick with a pasted megabyte as with a number (TDisplayField). Every
// replacement is announced to assistive technology, changed or not, and leaves the caret at
// the end, in view; an edit of the user's comes to the form as the control's change notice,
// which a replacement's does not count as.
class TLabeledEdit final : public Display {
  public:
    void Attach(HWND field, HWND label);
    HWND Field() const { return field_.Handle(); }
    HWND EditLabel() const { return label_; }

    std::string ReadText() const override;
    void ReplaceText(const std::string& text) override;
    // The text grows where it is: what the user typed before stays as typed, a lone surrogate
    // too, rather than going through UTF-8 and back.
    void AppendText(std::string_view tail) override;
    // Whether a change notice now comes from ReplaceText or from the field's own workings.
    bool Replacing() const { return replacing_ || field_.Reslicing(); }

  private:
    // An engine's write, which no change notice counts as the user's edit, announced to
    // assistive technology.
    template <class Write>
    void WriteByTheEngine(Write&& write);

    TDisplayField field_;
    HWND label_ = nullptr;
    bool replacing_ = false;
};

}  // namespace tsifromer
