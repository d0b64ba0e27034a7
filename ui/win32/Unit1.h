// The main window: the display, the keypad and the menu bar. Each handler performs the command
// its row of the layout tables gives it; the calculator's data lives in the module-level state
// and in the display's text.
#pragma once

#include <memory>

#include "engine/Calculator.h"
#include "ui/model/Layout.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Forms.h"
#include "ui/win32/Menus.h"

namespace tsifromer {

class TForm1 : public TForm {
  public:
    explicit TForm1(HWND owner);

    TLabeledEdit LabeledEdit1;
    TMainMenu MainMenu1;

    void Button1Click() { Run(layout::form1::Button1Click); }
    void Button2Click() { Run(layout::form1::Button2Click); }
    void Button3Click() { Run(layout::form1::Button3Click); }
    void Button4Click() { Run(layout::form1::Button4Click); }
    void Button5Click() { Run(layout::form1::Button5Click); }
    void Button6Click() { Run(layout::form1::Button6Click); }
    void Button7Click() { Run(layout::form1::Button7Click); }
    void Button8Click() { Run(layout::form1::Button8Click); }
    void Button9Click() { Run(layout::form1::Button9Click); }
    void Button10Click() { Run(layout::form1::Button10Click); }
    void Button11Click() { Run(layout::form1::Button11Click); }
    void Button12Click() { Run(layout::form1::Button12Click); }
    void Button13Click() { Run(layout::form1::Button13Click); }
    void Button14Click() { Run(layout::form1::Button14Click); }
    void Button15Click() { Run(layout::form1::Button15Click); }
    void Button16Click() { Run(layout::form1::Button16Click); }
    void Button17Click() { Run(layout::form1::Button17Click); }
    void Button18Click() { Run(layout::form1::Button18Click); }
    void Button19Click() { Run(layout::form1::Button19Click); }
    void Button21Click() { Run(layout::form1::Button21Click); }
    void Button22Click() { Run(layout::form1::Button22Click); }
    void Button23Click() { Run(layout::form1::Button23Click); }
    void Button24Click() { Run(layout::form1::Button24Click); }
    void N2Click() { Run(layout::form1::N2Click); }
    void N12Click() { Run(layout::form1::N12Click); }

    // Shows the About window.
    void About() override;

  protected:
    void CreateControls() override;
    // On the calculator's state and the display.
    void Run(const layout::Handler& handler) override;
    // Typing, deleting, cut, paste and undo in the display: the edited text is the number
    // being entered.
    void Changed(int id) override;
    void MenuCommand(WPARAM command) override;
    LRESULT MenuChar(HMENU menu, wchar_t typed) override;
};

extern TForm1* Form1;
// The calculator's state between commands; zero when the program starts.
extern CalculatorState Calculator;

}  // namespace tsifromer
