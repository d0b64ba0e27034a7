// The controls of the two windows, with the keyboard behaviour the windows rely on: the system's
// BUTTON, EDIT and STATIC, of which the buttons and the display are given a little more.
#pragma once

#include <windows.h>

#include <string>

#include "engine/Display.h"

namespace tsifromer {

// A push button: while it has the focus, Enter runs its command (as Space does, the button's
// own), the arrow keys move the focus along the tab order (Right and Down forwards, Left and Up
// back), and Escape does nothing. No character key presses it.
void MakeKeypadButton(HWND button);

// The display: the engine reads and replaces its whole text as UTF-8. It has no length limit
// of its own. Every replacement is announced to assistive technology, changed or not; an edit
// of the user's comes to the form as the control's change notice, which a replacement's does
// not count as.
class TLabeledEdit final : public Display {
  public:
    void Attach(HWND field, HWND label);
    HWND Field() const { return field_; }
    HWND EditLabel() const { return label_; }

    std::string ReadText() const override;
    void ReplaceText(const std::string& text) override;
    // Whether a change notice now comes from ReplaceText.
    bool Replacing() const { return replacing_; }

  private:
    HWND field_ = nullptr;
    HWND label_ = nullptr;
    bool replacing_ = false;
};

}  // namespace tsifromer
