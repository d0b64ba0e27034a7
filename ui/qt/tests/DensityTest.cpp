// The windows on a denser screen: everything scales by the screen's factor together, once.
// The factor is read when the application starts, so each density is a test process of its own,
// started with QT_SCALE_FACTOR set; without it the factor is 1.
#include <QAccessible>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <cmath>
#include <vector>

#include "ui/model/Layout.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

qreal Factor() {
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

// A length of the layout tables in device pixels, as the screen shows it.
qreal DevicePixels(int logical) {
    return logical * Factor();
}

std::pair<bool, bool> ScrollBars(const TForm* form) {
    QApplication::processEvents();
    return {form->ScrollArea()->horizontalScrollBar()->isVisible(),
            form->ScrollArea()->verticalScrollBar()->isVisible()};
}

struct Window {
    TForm* form;
    layout::Rect outer;
    layout::Size extent;
};

std::vector<Window> BothWindows() {
    return {{Form1, layout::kForm1.outer, layout::Form1ControlsExtent()},
            {Form2, layout::kForm2.outer, layout::Form2ControlsExtent()}};
}

// Run alone at each density (by its name).
class Density : public OpenWindows {};

// Every control stands where the table puts it, in device-independent pixels: so on the screen
// it is the table times the factor, scaled once.
TEST_F(Density, WindowsScaleAsOne) {
    ShowAbout();
    for (const Window& window : BothWindows()) {
        SCOPED_TRACE(window.form->objectName().toStdString());
        // The outer size is fitted once the window is on the screen, on the next turn of the
        // loop.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return window.form->frameGeometry().size() ==
                       QSize(window.outer.width, window.outer.height);
            },
            2000));
        EXPECT_DOUBLE_EQ(window.form->devicePixelRatioF(), Factor());
        EXPECT_EQ(window.form->frameGeometry().size(),
                  QSize(window.outer.width, window.outer.height));
        // The window as drawn, in device pixels.
        const QPixmap drawn = window.form->grab();
        EXPECT_NEAR(drawn.width(), DevicePixels(window.form->width()), 1.0);
        EXPECT_NEAR(drawn.height(), DevicePixels(window.form->height()), 1.0);

        EXPECT_EQ(ScrollBars(window.form), std::pair(false, false)) << "at start";
        EXPECT_EQ(window.form->Canvas()->size(), QSize(window.extent.width, window.extent.height));
        const QRect client = window.form->ScrollArea()->viewport()->rect();
        for (const QWidget* control : window.form->Canvas()->findChildren<QWidget*>()) {
            SCOPED_TRACE(control->objectName().toStdString());
            const QRect inClient(control->mapTo(window.form->ScrollArea()->viewport(), QPoint()),
                                 control->size());
            EXPECT_TRUE(client.contains(inClient)) << "outside the client area";
        }
    }
}

TEST_F(Density, ControlsStandAtTheirStoredPlaces) {
    EXPECT_EQ(Form1->LabeledEdit1->geometry(), RectOf(layout::kDisplay.rect));
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        EXPECT_EQ(Form1->findChild<QPushButton*>(Q(row.name))->geometry(), RectOf(row.rect))
            << row.name;
    EXPECT_EQ(Form2->Button1->geometry(), RectOf(layout::kForm2Button.rect));
    EXPECT_EQ(Form2->Image1->geometry(), RectOf(layout::kForm2Image.rect));
}

// What the program's own accessibility adaptors report is where the controls are drawn, in the
// screen's own pixels (the screen's corner is at 0, 0): the display's extents and its
// characters', and the About picture's. The buttons and the labels are told by Qt 6.4's own
// adaptors, in device-independent pixels.
TEST_F(Density, OwnAdaptorsReportTheExtentsAsDrawn) {
    ShowAbout();
    Form1->LabeledEdit1->ReplaceText("12");
    const auto drawn = [](const QWidget* control) {
        const QPoint at = control->mapToGlobal(QPoint());
        return QRectF(DevicePixels(at.x()), DevicePixels(at.y()), DevicePixels(control->width()),
                      DevicePixels(control->height()));
    };
    const auto expectNear = [](const QRect& reported, const QRectF& expected) {
        EXPECT_NEAR(reported.left(), expected.left(), 1.0);
        EXPECT_NEAR(reported.top(), expected.top(), 1.0);
        EXPECT_NEAR(reported.width(), expected.width(), 1.0);
        EXPECT_NEAR(reported.height(), expected.height(), 1.0);
    };

    QAccessibleInterface* display = QAccessible::queryAccessibleInterface(Form1->LabeledEdit1);
    ASSERT_NE(display, nullptr);
    const QRect field = display->rect();
    expectNear(field, drawn(Form1->LabeledEdit1));
    QAccessibleTextInterface* text = display->textInterface();
    ASSERT_NE(text, nullptr);
    for (int offset = 0; offset < 2; ++offset) {
        SCOPED_TRACE(offset);
        const QRect character = text->characterRect(offset);
        EXPECT_TRUE(field.contains(character)) << "a character outside the field";
        EXPECT_GE(character.height(), DevicePixels(layout::kDisplay.rect.height) / 3);
        // A point of the screen, as a reader asks it, is the character drawn there, on its
        // right half too.
        EXPECT_EQ(text->offsetAtPoint(character.center()), offset);
        EXPECT_EQ(text->offsetAtPoint({character.right() - 1, character.center().y()}), offset);
    }

    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Form2->Image1);
    ASSERT_NE(picture, nullptr);
    expectNear(picture->rect(), drawn(Form2->Image1));
    QAccessibleImageInterface* image = picture->imageInterface();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imagePosition(), picture->rect().topLeft());
    EXPECT_NEAR(image->imageSize().width(), DevicePixels(layout::kForm2Image.rect.width), 1.0);
    EXPECT_NEAR(image->imageSize().height(), DevicePixels(layout::kForm2Image.rect.height), 1.0);
}

TEST_F(Density, FontsKeepTheirPixelSizesAndNoCaptionIsClipped) {
    // The About labels fit themselves to their text when the window is first shown.
    ShowAbout();
    struct Button {
        QPushButton* button;
        layout::FontSpec font;
    };
    std::vector<Button> buttons;
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        buttons.push_back({Form1->findChild<QPushButton*>(Q(row.name)), row.font});
    buttons.push_back({Form2->Button1, layout::kForm2Button.font});
    for (const auto& [button, spec] : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        // In device-independent pixels, as at 96 dpi: scaled by the screen, not by us as well.
        EXPECT_EQ(button->font().pixelSize(), spec.pixelHeight);
        const QFontMetricsF metrics(button->font(), button);
        EXPECT_GT(metrics.height(), spec.pixelHeight * 0.9);
        EXPECT_LT(metrics.height(), spec.pixelHeight * 1.5);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(metrics.horizontalAdvance(button->text()), contents.width()) << "clipped";
        EXPECT_LE(metrics.height(), contents.height()) << "clipped";
    }
    for (const layout::LabelRow& row : layout::kForm2Labels) {
        SCOPED_TRACE(std::string(row.name));
        const auto* label = Form2->findChild<QLabel*>(Q(row.name));
        EXPECT_EQ(label->font().pixelSize(), row.font.pixelHeight);
        const QFontMetricsF metrics(label->font(), label);
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << "clipped";
    }
}

// The keypad's proportions as the screen shows them: 40 pixels between columns within a group,
// 48 between the groups, 32 between rows, "+" two rows high.
TEST_F(Density, KeypadKeepsItsProportions) {
    const auto onScreen = [](const char* name) {
        const QWidget* button = Form1->findChild<QPushButton*>(QString::fromLatin1(name));
        const QPoint topLeft = button->mapTo(Form1, QPoint());
        return QRectF(topLeft.x() * Factor(), topLeft.y() * Factor(), button->width() * Factor(),
                      button->height() * Factor());
    };
    const QRectF seven = onScreen("Button1");
    const QRectF eight = onScreen("Button2");
    const QRectF nine = onScreen("Button3");
    const QRectF square = onScreen("Button16");
    const QRectF four = onScreen("Button4");
    const QRectF plus = onScreen("Button12");
    const qreal column = eight.left() - seven.left();
    EXPECT_NEAR(column, DevicePixels(40), 0.5);
    EXPECT_NEAR((square.left() - nine.left()) / column, 48.0 / 40.0, 0.01);
    EXPECT_NEAR((four.top() - seven.top()) / column, 32.0 / 40.0, 0.01);
    EXPECT_NEAR(seven.width() / column, 33.0 / 40.0, 0.01);
    EXPECT_NEAR(plus.height() / seven.height(), 57.0 / 25.0, 0.01);
}

// The scroll bars come up exactly where the scaled controls end.
TEST_F(Density, ScrollBarThresholdsFollowTheControls) {
    ShowAbout();
    for (const Window& window : BothWindows()) {
        SCOPED_TRACE(window.form->objectName().toStdString());
        QScrollArea* area = window.form->ScrollArea();
        const QSize frame = window.form->size() - area->size();
        const auto clientArea = [&](int width, int height) {
            window.form->resize(frame + QSize(width, height));
            return ScrollBars(window.form);
        };
        const int roomy = 600;
        EXPECT_EQ(clientArea(window.extent.width, roomy), std::pair(false, false));
        EXPECT_NEAR(area->viewport()->width() * Factor(), DevicePixels(window.extent.width), 0.5);
        EXPECT_EQ(clientArea(window.extent.width - 1, roomy), std::pair(true, false));
        EXPECT_EQ(clientArea(roomy, window.extent.height), std::pair(false, false));
        EXPECT_EQ(clientArea(roomy, window.extent.height - 1), std::pair(false, true));
    }
}

// The windows' icon is drawn from the rendering nearest the size the screen needs, never by
// enlarging the 32 x 32 one; no scalable rendering is read.
TEST_F(Density, IconStaysCrisp) {
    // The icon follows the main window's first frame.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Form1->windowIcon().isNull(); }));
    const QIcon icon = Form1->windowIcon();
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{{32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    const int needed = static_cast<int>(std::lround(DevicePixels(32)));
    const QPixmap pixmap = icon.pixmap(QSize(32, 32), Factor());
    EXPECT_EQ(pixmap.size(), QSize(needed, needed));
    if (needed == 64) {
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                  QImage(QStringLiteral(":/icons/64x64/tsifromer.png"))
                      .convertToFormat(QImage::Format_ARGB32));
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(maps.readAll().contains("Svg"));
    }
}

}  // namespace
}  // namespace tsifromer::testing
