#include "ui/qt/Unit1.h"

#include <QAction>
#include <QApplication>
#include <span>

#include "ui/qt/Application.h"

namespace tsifromer {

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm(app::WindowId::Main, layout::kForm1, layout::Form1ControlsExtent()),
      TForm1Handlers(Application->Model()) {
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
    connect(LabeledEdit1, &TLabeledEdit::textEdited, this, [this] { Model().DisplayEdited(); });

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
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    MainMenu1->setFont(menuFont);
    const std::span<const layout::MenuRow> rows = layout::kForm1Menu;
    for (const std::size_t barItem : layout::MenuItemsOf(rows, "")) {
        const layout::MenuRow& bar = rows[barItem];
        TMenu* menu = MainMenu1->AddMenu(TextOf(bar.caption));
        menu->setObjectName(TextOf(bar.name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(TextOf(bar.name));
        for (const std::size_t index : layout::MenuItemsOf(rows, bar.name)) {
            const layout::MenuRow& row = rows[index];
            QAction* item = menu->AddItem(TextOf(row.caption));
            item->setObjectName(TextOf(row.name));
            if (row.handler != nullptr) Bind(item, &QAction::triggered, *row.handler);
        }
        menu->LayOutAccessKeys();
    }
    MainMenu1->LayOutAccessKeys();
    setMenuBar(MainMenu1);
}

void TForm1::Invoke(const layout::Handler& handler) {
    Model().Invoke(*this, handler);
}

}  // namespace tsifromer
