/*
 * Builds the main window from the layout's rows and passes button presses, menu choices and edits
 * on to the model.
 */
#include "ui/win32/Unit1.h"

#include "ui/win32/Accessibility.h"
#include "ui/win32/Application.h"

namespace tsifromer {

TForm1* Form1 = nullptr;

// Application must be set by now, as its model is taken here.
TForm1::TForm1(HWND owner)
    : TForm(app::WindowId::Main, owner, L"TForm1", layout::kForm1, layout::Form1ControlsExtent()),
      TForm1Handlers(Application->Model()),
      MainMenu1(layout::kForm1Menu) {
    menuBar_ = MainMenu1.Bar();
}

void TForm1::CreateControls() {
    MainMenu1.GivenToWindow();
    // The label, the display, then the buttons: the order of creation is the tab order.
    const HWND label = AddControl(LabelOf(layout::kDisplay));
    LabeledEdit1.Attach(AddControl(FieldOf(layout::kDisplay)), label);
    MakePoliteLiveRegion(LabeledEdit1.Field());
    // Ids follow the order of the rows: the third button gets kFirstButtonId + 2.
    int id = kFirstButtonId;
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        MakeKeypadButton(AddControl(ControlOf(row, id++)));
}

void TForm1::Invoke(const layout::Handler& handler) {
    Model().Invoke(*this, handler);
}

void TForm1::Changed(int id) {
    // A change that comes while LabeledEdit1 is replacing its text is not passed on as an edit.
    if (id == kDisplayId && !LabeledEdit1.Replacing()) Model().DisplayEdited();
}

void TForm1::MenuCommand(WPARAM command) {
    const layout::MenuRow* row = MainMenu1.RowOfCommand(command);
    // A command without a row, or a row without a handler, does nothing.
    if (row != nullptr && row->handler != nullptr) Invoke(*row->handler);
}

LRESULT TForm1::MenuChar(HMENU menu, wchar_t typed) {
    return MainMenu1.ChooseByLetter(menu, typed);
}

}  // namespace tsifromer
