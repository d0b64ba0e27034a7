/*
 * Builds the calculator's main form from the layout tables and turns its clicks into key presses.
 * The constructor creates the display, then the buttons, then the menu, and connects each control
 * that has a handler through Bind, which runs the handler inside the application's guard. A
 * handler name in a table row becomes a member function by way of HandlerFor; the keypad handlers
 * then go through Press, which hands the shared Calculator state and the display's edit box to
 * PressKey.
 */
#include "ui/Unit1.h"

#include <QAction>
#include <array>
#include <map>
#include <string_view>

#include "ui/Application.h"
#include "ui/Unit2.h"

namespace tsifromer {

TForm1* Form1 = nullptr;
CalculatorState Calculator;

namespace {

// In the order of layout::Form1Handler.
constexpr std::array<TForm1::Handler, 25> kHandlers{
    &TForm1::Button1Click,  &TForm1::Button2Click,  &TForm1::Button3Click,  &TForm1::Button4Click,
    &TForm1::Button5Click,  &TForm1::Button6Click,  &TForm1::Button7Click,  &TForm1::Button8Click,
    &TForm1::Button9Click,  &TForm1::Button10Click, &TForm1::Button11Click, &TForm1::Button12Click,
    &TForm1::Button13Click, &TForm1::Button14Click, &TForm1::Button15Click, &TForm1::Button16Click,
    &TForm1::Button17Click, &TForm1::Button18Click, &TForm1::Button19Click, &TForm1::Button21Click,
    &TForm1::Button22Click, &TForm1::Button23Click, &TForm1::Button24Click, &TForm1::N2Click,
    &TForm1::N12Click,
};
// This checks the count alone; the order has to be kept by hand. There is no Button20Click, so
// Button19Click has index 18 and Button21Click index 19, and the two menu handlers end the table
// at 23 and 24.
static_assert(kHandlers.size() == layout::kForm1Handlers.size());

}  // namespace

// The enumerator's value is the index into kHandlers and is not range-checked, so a new enumerator
// needs its entry at the same position.
TForm1::Handler TForm1::HandlerFor(layout::Form1Handler handler) {
    return kHandlers[static_cast<std::size_t>(handler)];
}

// The keypad comes first because it creates LabeledEdit1, which takes the focus in the last step.
TForm1::TForm1() : TForm(layout::kForm1, layout::Form1ControlsExtent()) {
    BuildKeypad();
    BuildMenu();
    FinishLayout();
    LabeledEdit1->setFocus();
}

template <class Sender, class Signal>
void TForm1::Bind(Sender* sender, Signal signal, Handler handler) {
    // The form is the connection's context object, so Qt drops the connection when the form is
    // destroyed. The lambda takes no arguments, which lets one template serve clicked and
    // triggered, whose checked flag is discarded.
    connect(sender, signal, this,
            [this, handler] { Application->Guard([&] { (this->*handler)(); }); });
}

void TForm1::BuildKeypad() {
    const layout::EditRow& display = layout::kDisplay;
    LabeledEdit1 = new TLabeledEdit(Canvas());
    LabeledEdit1->setObjectName(TextOf(display.name));
    LabeledEdit1->setAccessibleName(TextOf(display.accessibleName));
    LabeledEdit1->setGeometry(RectOf(display.rect));
    LabeledEdit1->setCursor(CursorOf(display.cursor));
    LabeledEdit1->EditLabel()->setObjectName(TextOf(display.name) + QStringLiteral("Label"));
    LabeledEdit1->EditLabel()->setText(TextOf(display.labelCaption));
    LabeledEdit1->EditLabel()->setGeometry(RectOf(display.labelRect));
    // Typing, deleting, cut, paste and undo: the edited text is the number being entered.
    connect(LabeledEdit1, &QLineEdit::textEdited, this,
            [] { Application->Guard([] { DisplayEdited(Calculator); }); });

    // Tab order is chained pairwise, starting from the display: display to first button, first to
    // second, and so on. Reordering the table's rows therefore changes how Tab moves.
    QWidget* previous = LabeledEdit1;
    for (const layout::ButtonRow& row : layout::kForm1Buttons) {
        auto* button = new TButton(TextOf(row.caption), Canvas());
        button->setObjectName(TextOf(row.name));
        button->setAccessibleName(TextOf(row.accessibleName));
        button->setGeometry(RectOf(row.rect));
        button->setCursor(CursorOf(row.cursor));
        // A button without a font of its own inherits the form's, so the font is set just where
        // the row differs.
        if (row.font != layout::kForm1.font) button->setFont(FontOf(row.font));
        Bind(button, &QAbstractButton::clicked, HandlerFor(row.handler));
        // The rows stand in tab order.
        setTabOrder(previous, button);
        previous = button;
    }
}

void TForm1::BuildMenu() {
    MainMenu1 = new TMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The bar is the frame's, drawn in the system's menu colours and font.
    MainMenu1->setPalette(SystemPalette(MainMenu1));
    QFont menuFont = QApplication::font(MainMenu1);
    // Marking every property as resolved keeps the menu bar from taking font attributes from the
    // form it is a child of.
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    MainMenu1->setFont(menuFont);
    // Keyed by row name, for top-level menus alone: a row without a parent opens a menu, any other
    // row is an item of one.
    std::map<std::string_view, TMenu*> menus;
    for (const layout::MenuRow& row : layout::kForm1Menu) {
        if (row.parent.empty()) {
            TMenu* menu = MainMenu1->AddMenu(TextOf(row.caption));
            menu->setObjectName(TextOf(row.name) + QStringLiteral("Menu"));
            menu->menuAction()->setObjectName(TextOf(row.name));
            menus[row.name] = menu;
            continue;
        }
        // The parent's row must stand earlier in the table, since at() throws std::out_of_range
        // for a name not yet entered.
        QAction* item = menus.at(row.parent)->AddItem(TextOf(row.caption));
        item->setObjectName(TextOf(row.name));
        // An item whose row names no handler is still added, but stays unconnected.
        if (row.handler) Bind(item, &QAction::triggered, HandlerFor(*row.handler));
    }
    // Access keys are shared out among all captions of one menu, so this waits until the last item
    // is in.
    for (const auto& [name, menu] : menus) menu->LayOutAccessKeys();
    MainMenu1->LayOutAccessKeys();
    setMenuBar(MainMenu1);
}

void TForm1::Press(Key key) {
    PressKey(Calculator, *LabeledEdit1, key);
}

// Button numbers follow the keypad's rows, not the digits: Button1 to Button3 are 7 to 9, Button4
// to Button6 are 4 to 6, Button7 to Button9 are 1 to 3, and Button10 is 0.
void TForm1::Button1Click() {
    Press(Key::Digit7);
}
void TForm1::Button2Click() {
    Press(Key::Digit8);
}
void TForm1::Button3Click() {
    Press(Key::Digit9);
}
void TForm1::Button4Click() {
    Press(Key::Digit4);
}
void TForm1::Button5Click() {
    Press(Key::Digit5);
}
void TForm1::Button6Click() {
    Press(Key::Digit6);
}
void TForm1::Button7Click() {
    Press(Key::Digit1);
}
void TForm1::Button8Click() {
    Press(Key::Digit2);
}
void TForm1::Button9Click() {
    Press(Key::Digit3);
}
void TForm1::Button10Click() {
    Press(Key::Digit0);
}
void TForm1::Button11Click() {
    Press(Key::Clear);
}
void TForm1::Button12Click() {
    Press(Key::Add);
}
void TForm1::Button13Click() {
    Press(Key::Subtract);
}
void TForm1::Button14Click() {
    Press(Key::Multiply);
}
void TForm1::Button15Click() {
    Press(Key::Divide);
}
void TForm1::Button16Click() {
    Press(Key::Sqr);
}
void TForm1::Button17Click() {
    Press(Key::Sqrt);
}
void TForm1::Button18Click() {
    Press(Key::Decimal);
}
void TForm1::Button19Click() {
    Press(Key::Sin);
}
void TForm1::Button21Click() {
    Press(Key::Equals);
}
void TForm1::Button22Click() {
    Press(Key::Cos);
}
void TForm1::Button23Click() {
    Press(Key::Tg);
}
void TForm1::Button24Click() {
    Press(Key::Ctg);
}
void TForm1::N2Click() {
    close();
}
void TForm1::N12Click() {
    // Form2 starts as a null pointer, so the second form must have been created before this item
    // can be used.
    Form2->Show();
}

}  // namespace tsifromer
