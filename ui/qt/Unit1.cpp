/*
 * Builds the main window from the layout tables and carries out its commands. The constructor
 * makes the display and keypad, then the menu bar, and only then finishes the layout. Commands and
 * typed edits both work on the one Calculator state, and a command also gets the display and this
 * window to act on.
 */
#include "ui/qt/Unit1.h"

#include <QAction>
#include <QApplication>
#include <map>
#include <string_view>

#include "ui/model/Announcements.h"
#include "ui/qt/Announcer.h"
#include "ui/qt/Unit2.h"

namespace tsifromer {

TForm1* Form1 = nullptr;
CalculatorState Calculator;

TForm1::TForm1() : TForm(layout::kForm1, layout::Form1ControlsExtent()) {
    BuildKeypad();
    BuildMenu();
    FinishLayout();
    LabeledEdit1->setFocus();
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
    connect(LabeledEdit1, &TLabeledEdit::textEdited, this,
            [this] { Guard([] { DisplayEdited(Calculator); }); });

    // The tab chain starts at the display, and each button is linked to the one before it.
    QWidget* previous = LabeledEdit1;
    for (const layout::ButtonRow& row : layout::kForm1Buttons) {
        TButton* button = AddButton(row);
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
    // Marks every property of the font as set explicitly, so that none is taken from the parent
    // window's font instead.
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    MainMenu1->setFont(menuFont);
    // Finds a menu by its row's name while the items are added; the keys are views into the
    // table's names and are not copied.
    std::map<std::string_view, TMenu*> menus;
    for (const layout::MenuRow& row : layout::kForm1Menu) {
        if (row.parent.empty()) {
            TMenu* menu = MainMenu1->AddMenu(TextOf(row.caption));
            menu->setObjectName(TextOf(row.name) + QStringLiteral("Menu"));
            menu->menuAction()->setObjectName(TextOf(row.name));
            menus[row.name] = menu;
            continue;
        }
        // A menu's own row must come before the rows of its items: at() throws std::out_of_range
        // for a parent not yet entered.
        QAction* item = menus.at(row.parent)->AddItem(TextOf(row.caption));
        item->setObjectName(TextOf(row.name));
        // A row without a handler still gets its item, but choosing it does nothing here.
        if (row.handler != nullptr) Bind(item, &QAction::triggered, *row.handler);
    }
    // Runs after the loop, when each menu has all its items and the bar all its menus.
    for (const auto& [name, menu] : menus) menu->LayOutAccessKeys();
    MainMenu1->LayOutAccessKeys();
    setMenuBar(MainMenu1);
}

void TForm1::Run(const layout::Handler& handler) {
    layout::Perform(handler.command, Calculator, *LabeledEdit1, *this);
    // Asked after the command has run, so the announcement is drawn from the display as the
    // command left it; where there is none, nothing is said.
    if (auto told = layout::Announcement(handler.command, *LabeledEdit1))
        Announce(this, TextOf(*told));
}

void TForm1::About() {
    // Form2 is null until the program creates it, which it does after this window and before the
    // message loop starts.
    Form2->Show();
}

}  // namespace tsifromer
