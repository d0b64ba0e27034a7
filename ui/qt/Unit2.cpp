#include "ui/qt/Unit2.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPixmap>
#include <string_view>

#include "ui/qt/Application.h"
#include "ui/qt/DesktopColours.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/ScreenPixels.h"

namespace tsifromer {

TForm2* Form2 = nullptr;

namespace {

class AccessiblePicture : public QAccessibleWidget, public QAccessibleImageInterface {
  public:
    explicit AccessiblePicture(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Where it is drawn, in the screen's own pixels, at every scale.
    QRect rect() const override { return DrawnOnScreen(*Image(), QAccessibleWidget::rect()); }

    QString imageDescription() const override { return text(QAccessible::Description); }
    // The picture is exactly as large as its area, so the area tells its size before it is
    // decoded; drawn at the window's scale.
    QSize imageSize() const override {
        const QPixmap picture = Image()->pixmap();
        const QSize independent =
            picture.isNull() ? Image()->size() : picture.deviceIndependentSize().toSize();
        return DrawnOnScreen(*Image(), QRect(QAccessibleWidget::rect().topLeft(), independent))
            .size();
    }
    QPoint imagePosition() const override { return rect().topLeft(); }

  private:
    const TImage* Image() const { return static_cast<const TImage*>(widget()); }
};

QAccessibleInterface* AccessiblePictureFor(const QString& className, QObject* object) {
    if (className == QLatin1String(TImage::staticMetaObject.className()))
        return new AccessiblePicture(static_cast<TImage*>(object));
    return nullptr;
}

}  // namespace

TForm2::TForm2()
    : TForm(app::WindowId::About, layout::kForm2, layout::Form2ControlsExtent()),
      TForm2Handlers(Application->Model()) {
    QAccessible::installFactory(&AccessiblePictureFor);
    // At every scale the two windows open side by side, as they are stored at scale 1.
    OpenBeside(layout::kForm1.outer);

    for (const layout::LabelRow& row : layout::kForm2Labels) {
        auto* label = new QLabel(TextOf(row.text), Canvas());
        label->setObjectName(TextOf(row.name));
        label->setTextFormat(Qt::PlainText);
        label->setFont(FontOf(row.font));
        if (row.font.colour) {
            FollowDesktopColours(label, QPalette::WindowText,
                                 [font = row.font](const layout::SystemColours& system) {
                                     return layout::TextColourOf(font, system);
                                 });
        }
        // The stored size until the label is fitted to its text.
        label->setGeometry(RectOf(row.rect));
    }

    const layout::ImageRow& image = layout::kForm2Image;
    Image1 = new TImage(Canvas());
    Image1->setObjectName(TextOf(image.name));
    Image1->setAccessibleName(TextOf(image.accessibleName));
    Image1->setGeometry(RectOf(image.rect));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button1 = AddButton(layout::kForm2Button);
    Button1->setFocus();
}

void TForm2::CompleteForSight() {
    if (completed_) return;
    completed_ = true;
    // A label sizes itself to its text from its stored top-left corner.
    for (const layout::LabelRow& row : layout::kForm2Labels)
        if (auto* label =
                Canvas()->findChild<QLabel*>(TextOf(row.name), Qt::FindDirectChildrenOnly))
            label->adjustSize();
    Image1->setPixmap(PictureOf(QStringLiteral(":/about.jpg"), "jpeg"));
    FinishLayout();
}

void TForm2::setVisible(bool visible) {
    if (visible) CompleteForSight();
    TForm::setVisible(visible);
}

void TForm2::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // The button is the only control that takes the focus.
    Button1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm2::Invoke(const layout::Handler& handler) {
    Model().Invoke(*this, handler);
}

}  // namespace tsifromer
