// The main window: the display, the keypad and the menu bar. Its named handlers are the model's
// (TForm1Handlers); every control and menu item invokes its row's one. The calculator's data
// lives in the module-level state and in the display's text.
#pragma once

#include "ui/model/Layout.h"
#include "ui/model/NamedHandlers.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Forms.h"
#include "ui/win32/Menus.h"

namespace tsifromer {

class TForm1 : public TForm, public TForm1Handlers {
  public:
    explicit TForm1(HWND owner);

    TLabeledEdit LabeledEdit1;
    TMainMenu MainMenu1;

    Display& EngineDisplay() override { return LabeledEdit1; }

  protected:
    void CreateControls() override;
    void Invoke(const layout::Handler& handler) override;
    // Typing, deleting, cut, paste and undo in the display: the edited text is the number
    // being entered.
    void Changed(int id) override;
    void MenuCommand(WPARAM command) override;
    LRESULT MenuChar(HMENU menu, wchar_t typed) override;
};

extern TForm1* Form1;

}  // namespace tsifromer
