// Where the windows open on the screen the test runs on: whole within its available area at
// every size and density, the main window at its stored place in the screen's own pixels where
// that leaves it whole, and the About window against its right edge. Run on screens of several
// sizes and densities, with and without a window manager, by name.
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "ui/model/Layout.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

// A point of the toolkit's coordinates in the screen's own pixels: the toolkit scales each
// screen from its top-left corner.
QPoint InScreenPixels(QPoint point, const QScreen& screen) {
    const QPoint origin = screen.geometry().topLeft();
    const qreal scale = screen.devicePixelRatio();
    return origin + ((point - origin) * scale);
}

int ScaledLength(int length, const QScreen& screen) {
    return static_cast<int>(std::lround(length * screen.devicePixelRatio()));
}

class Placement : public OpenWindows {
  protected:
    // As the program opens its windows. With no window manager nothing activates a window, so
    // the tests wait for the windows to be on the screen instead.
    void SetUp() override { CreateWindows(); }

    // Waits until the window is on the screen and, under a window manager, framed and placed,
    // and the form has fitted its frame to the stored outer size: until its outer rectangle
    // stays as it is.
    static void Settle(TForm* form) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QRect last = form->frameGeometry();
        for (int still = 0, tries = 0; still < 3 && tries < 40; ++tries) {
            QTest::qWait(50);
            const QRect now = form->frameGeometry();
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

    static void ShowBoth() {
        Form1->N12Click();
        Settle(Form1);
        Settle(Form2);
        ASSERT_TRUE(Form1->isVisible());
        ASSERT_TRUE(Form2->isVisible());
    }
};

TEST_F(Placement, EveryWindowIsWholeWithinTheScreen) {
    ShowBoth();
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        const QRect available = form->screen()->availableGeometry();
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << "the window's frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << " reaches past the available area " << available.x() << ","
            << available.y() << " " << available.width() << "x" << available.height();
    }
}

// The stored place is a point of the screen: at every density it is the same screen pixel,
// within the one that a place between two of the toolkit's pixels rounds to.
TEST_F(Placement, MainWindowOpensAtItsStoredScreenPixel) {
    Settle(Form1);
    const QScreen& screen = *Form1->screen();
    const QPoint availableEnd = InScreenPixels(
        screen.availableGeometry().topLeft() +
            QPoint(screen.availableGeometry().width(), screen.availableGeometry().height()),
        screen);
    const layout::Rect& stored = layout::kForm1.outer;
    if (stored.left + ScaledLength(stored.width, screen) > availableEnd.x() ||
        stored.top + ScaledLength(stored.height, screen) > availableEnd.y())
        GTEST_SKIP() << "the screen has no room for the window at its stored place";
    const QPoint place = InScreenPixels(Form1->frameGeometry().topLeft(), screen);
    EXPECT_NEAR(place.x(), stored.left, 1);
    EXPECT_NEAR(place.y(), stored.top, 1);
}

// Side by side, top edges level, not overlapping; where the screen has no room for that, the
// About window is moved left only as far as its right edge must go.
TEST_F(Placement, AboutWindowOpensAgainstTheMainWindowsRightEdge) {
    ShowBoth();
    const QRect main = Form1->frameGeometry();
    const QRect about = Form2->frameGeometry();
    const QRect available = Form2->screen()->availableGeometry();
    EXPECT_EQ(about.top(), main.top());
    if (main.right() + about.width() <= available.right()) {
        EXPECT_EQ(about.left(), main.right() + 1);
    } else {
        EXPECT_EQ(about.right(), available.right());
    }
}

}  // namespace
}  // namespace tsifromer::testing
