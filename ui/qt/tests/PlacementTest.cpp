// Where the windows open on the screen the test runs on: whole within its available area at
// every size and density, the main window at its stored place in the screen's own pixels where
// that leaves it whole, and the About window against its right edge. Run on screens of several
// sizes and densities, with and without a window manager, by name; and on two screens, where a
// hidden window shown again comes onto the active window's screen.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <optional>
#include <ostream>
#include <utility>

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

// How the user left the About window before choosing About again from the main window, on the
// other screen.
struct ShownAgain {
    const char* name;
    std::optional<QPoint> movedTo;  // where the user moved it on the first screen, if anywhere
    enum { Closed, MinimisedThenClosed, LeftOpen } left;
    std::pair<int, int> frameCorner;  // where its frame's corner is once shown again
};

void PrintTo(const ShownAgain& c, std::ostream* out) {
    *out << c.name;
}

// Run alone on the offscreen platform with two screens: 1920 x 1080 at 0,0, and to its right a
// smaller one, lower down, 1280 x 1024 at 1920,200.
class PlacementOnTwoScreens : public OpenWindows, public ::testing::WithParamInterface<ShownAgain> {
  protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs two screens";
        OpenWindows::SetUp();
    }
};

TEST_P(PlacementOnTwoScreens, HiddenAboutComesWholeOntoTheActiveWindowsScreen) {
    const ShownAgain& c = GetParam();
    QScreen* second = QGuiApplication::screens().at(1);
    ASSERT_EQ(second->geometry(), QRect(1920, 200, 1280, 1024)) << "not the two screens above";
    ShowAbout();
    if (c.movedTo) Form2->move(*c.movedTo);
    if (c.left == ShownAgain::MinimisedThenClosed) Form2->showMinimized();
    if (c.left != ShownAgain::LeftOpen) Form2->close();
    ASSERT_EQ(Form2->isVisible(), c.left == ShownAgain::LeftOpen);

    Form1->move(second->geometry().topLeft() + QPoint(100, 100));
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    ShowAbout();
    EXPECT_FALSE(Form2->isMinimized());
    const QRect frame = Form2->frameGeometry();
    EXPECT_EQ(std::pair(frame.x(), frame.y()), c.frameCorner);
    EXPECT_EQ(std::pair(frame.width(), frame.height()),
              std::pair(layout::kForm2.outer.width, layout::kForm2.outer.height));
    if (c.left != ShownAgain::LeftOpen) {
        EXPECT_TRUE(second->availableGeometry().contains(frame));
        EXPECT_EQ(Form2->screen(), second);
    }
}

// The About window opens at 756,310; its offset from the second screen's corner is kept, and
// where that would take it past the screen's right and bottom edges it is moved back to them.
INSTANTIATE_TEST_SUITE_P(
    AboutShownAgain, PlacementOnTwoScreens,
    ::testing::Values(
        ShownAgain{"ClosedWhereItOpened", std::nullopt, ShownAgain::Closed, {2676, 510}},
        ShownAgain{"ClosedNearTheCorner", QPoint(1500, 780), ShownAgain::Closed, {2919, 944}},
        ShownAgain{
            "MinimisedThenClosed", std::nullopt, ShownAgain::MinimisedThenClosed, {2676, 510}},
        ShownAgain{"LeftOpenStaysWhereItIs", std::nullopt, ShownAgain::LeftOpen, {756, 310}}),
    [](const ::testing::TestParamInfo<ShownAgain>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tsifromer::testing
