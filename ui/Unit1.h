// The main window: the display, the keypad and the menu bar. Each handler performs one
// command; the calculator's data lives in the module-level state and in the display's text.
#pragma once

#include "engine/Calculator.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"

namespace tsifromer {

class TForm1 : public TForm {
    Q_OBJECT

  public:
    TForm1();

    TLabeledEdit* LabeledEdit1 = nullptr;
    TMenuBar* MainMenu1 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void Button19Click();
    void Button21Click();
    void Button22Click();
    void Button23Click();
    void Button24Click();
    void N2Click();
    void N12Click();

    using Handler = void (TForm1::*)();
    static Handler HandlerFor(layout::Form1Handler handler);

  private:
    void Press(Key key);
    void BuildKeypad();
    void BuildMenu();
    // Every signal of a control reaches its handler through the window guard.
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, Handler handler);
};

extern TForm1* Form1;
// The calculator's state between commands; zero when the program starts.
extern CalculatorState Calculator;

}  // namespace tsifromer
