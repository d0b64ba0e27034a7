// The main window: the display, the keypad and the menu bar. Its named handlers are the model's
// (TForm1Handlers); every control and menu item invokes its row's one. The calculator's data
// lives in the module-level state and in the display's text.
#pragma once

#include "ui/model/Layout.h"
#include "ui/model/NamedHandlers.h"
#include "ui/qt/Controls.h"
#include "ui/qt/Forms.h"
#include "ui/qt/Menus.h"

namespace tsifromer {

class TForm1 : public TForm, public TForm1Handlers {
    Q_OBJECT

  public:
    TForm1();

    TLabeledEdit* LabeledEdit1 = nullptr;
    TMenuBar* MainMenu1 = nullptr;

    Display& EngineDisplay() override { return *LabeledEdit1; }

  protected:
    void Invoke(const layout::Handler& handler) override;

  private:
    void BuildKeypad();
    void BuildMenu();
};

extern TForm1* Form1;

}  // namespace tsifromer
