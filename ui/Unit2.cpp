/*
 * Builds the second form from its layout tables: a label for each text row, one picture and one
 * button. The button's click goes through the application's guard to Button1Click, which closes
 * the form, and each showing puts the focus back on the button.
 */
#include "ui/Unit2.h"

#include <QPixmap>
#include <string_view>

#include "ui/Application.h"

namespace tsifromer {

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm(layout::kForm2, layout::Form2ControlsExtent()) {
    for (const layout::LabelRow& row : layout::kForm2Labels) {
        auto* label = new QLabel(TextOf(row.text), Canvas());
        label->setObjectName(TextOf(row.name));
        // Without this Qt would guess the format and could read a caption as rich text.
        label->setTextFormat(Qt::PlainText);
        // The font must be set before adjustSize below, which measures the text with it.
        label->setFont(FontOf(row.font));
        if (row.font.colour) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, ColourOf(*row.font.colour));
            label->setPalette(palette);
        }
        // A label sizes itself to its text from its stored top-left corner.
        label->move(row.rect.left, row.rect.top);
        label->adjustSize();
    }

    const layout::ImageRow& image = layout::kForm2Image;
    Image1 = new QLabel(Canvas());
    Image1->setObjectName(TextOf(image.name));
    Image1->setAccessibleName(TextOf(image.accessibleName));
    Image1->setGeometry(RectOf(image.rect));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture is not scaled: it is drawn at its own size from the top-left corner and cut off
    // at the label's edges. If the resource cannot be loaded, the pixmap is null and the label
    // stays blank.
    Image1->setPixmap(QPixmap(QStringLiteral(":/about.jpg")));

    const layout::AboutButtonRow& button = layout::kForm2Button;
    Button1 = new TButton(TextOf(button.caption), Canvas());
    Button1->setObjectName(TextOf(button.name));
    Button1->setAccessibleName(TextOf(button.accessibleName));
    Button1->setGeometry(RectOf(button.rect));
    Button1->setCursor(CursorOf(button.cursor));
    connect(Button1, &QAbstractButton::clicked, this,
            [this] { Application->Guard([this] { Button1Click(); }); });

    FinishLayout();
    Button1->setFocus();
}

void TForm2::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // The button is the only control that takes the focus.
    Button1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm2::Button1Click() {
    close();
}

}  // namespace tsifromer
