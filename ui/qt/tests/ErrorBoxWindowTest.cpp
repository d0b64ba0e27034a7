// The error box as a window: it belongs to the main window, cannot be minimised out of reach,
// and reads its message as it shows it. Runs offscreen and on
// a real X server with or without a window manager, so it checks what each of them can tell.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <functional>
#include <string>

#include "ui/model/FaultBox.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

class ErrorBoxWindow : public OpenWindows {
  protected:
    // As the shared set-up, but the main window is activated as well as shown: on an X server
    // with no window manager nothing else would activate it.
    void SetUp() override {
        CreateWindows();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    // Squares a display holding the text: its conversion fault brings up the error box, which
    // is handed to look at while it is up and then answered.
    static int WithTheBoxFor(const QString& text, const std::function<void(QMessageBox&)>& look) {
        return WithBoxes(
            [&] {
                Form1->LabeledEdit1->setText(text);
                Form1->findChild<QPushButton*>(QStringLiteral("Button16"))->click();
            },
            look);
    }

    // Polls until the window has been the active one at ten polls in a row.
    static bool StaysActive(QWidget& window) {
        int still = 0;
        return QTest::qWaitFor(
            [&] {
                still = window.isActiveWindow() ? still + 1 : 0;
                return still >= 10;
            },
            2000);
    }

    static bool Minimised(const QWidget& window, bool minimised) {
        return QTest::qWaitFor([&] { return window.isMinimized() == minimised; }, 2000);
    }

    // A window manager frames the windows and carries minimising and restoring out itself, a
    // while after the program asked: the windows leave and come back to the screen. Elsewhere
    // the state the program set is all there is.
    static bool UnderAWindowManager() {
        return QGuiApplication::platformName() == QLatin1String("xcb") &&
               !Form1->windowHandle()->frameMargins().isNull();
    }

    static bool OnTheScreen(const QWidget& window, bool shown) {
        return QTest::qWaitFor([&] { return window.windowHandle()->isExposed() == shown; }, 2000);
    }
};

TEST_F(ErrorBoxWindow, IsADialogOfTheMainWindowWithoutMinimiseOrMaximise) {
    const int boxes = WithTheBoxFor(QStringLiteral("x"), [](QMessageBox& box) {
        const Qt::WindowFlags flags = box.windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        // Customised: the flags alone say which buttons the frame has.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Transient for the main window: no task-bar entry of its own.
        EXPECT_EQ(box.parentWidget(), Form1);
        ASSERT_NE(box.windowHandle(), nullptr);
        EXPECT_EQ(box.windowHandle()->transientParent(), Form1->windowHandle());
    });
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1, 1000));
}

TEST_F(ErrorBoxWindow, GoesDownAndComesBackWithTheMainWindow) {
    ShowAbout();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    const int boxes = WithTheBoxFor(QStringLiteral("x"), [](QMessageBox& box) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        const bool manager = UnderAWindowManager();
        // A window manager hands the keyboard around for a moment after a box comes up, and the
        // program passes it on to the box, which restores it: the user's minimising comes
        // later than that, once the box has stayed active for a while.
        if (manager) {
            EXPECT_TRUE(StaysActive(box));
        }
        Form1->showMinimized();
        EXPECT_TRUE(Minimised(*Form1, true));
        EXPECT_TRUE(Minimised(box, true));
        if (manager) {
            EXPECT_TRUE(OnTheScreen(*Form1, false));
            EXPECT_TRUE(OnTheScreen(box, false));
        }
        EXPECT_FALSE(Form2->isVisible());
        // Still up and modal, only out of sight: minimising answers nothing.
        EXPECT_EQ(QApplication::activeModalWidget(), &box);

        Form1->showNormal();
        if (manager) {
            EXPECT_TRUE(OnTheScreen(*Form1, true));
        }
        EXPECT_TRUE(Minimised(*Form1, false));
        EXPECT_TRUE(Minimised(box, false));
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(OnTheScreen(box, true));
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &box);
    });
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(Form1->isMinimized());
}

TEST_F(ErrorBoxWindow, ReadsTheShortenedQuoteAsItShowsIt) {
    // Long enough to be shortened, with letters that carry marks.
    const std::string typed = "e\u0301" + std::string(70, '1');
    const QString shown = Q(FaultBox(EConvertError::InvalidFloat(typed), "").text);
    const QString& read = shown;
    const QAccessible::Text kinds[] = {QAccessible::Name, QAccessible::Description,
                                       QAccessible::Value, QAccessible::Help};

    const int boxes = WithTheBoxFor(Q(typed), [&](QMessageBox& box) {
        EXPECT_EQ(box.text(), shown);
        EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
        QLabel* label = nullptr;
        for (QLabel* child : box.findChildren<QLabel*>())
            if (child->text() == shown) label = child;
        ASSERT_NE(label, nullptr);

        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
        QAccessibleInterface* message = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Цифромер"));
        EXPECT_EQ(alert->text(QAccessible::Value), read);
        EXPECT_EQ(message->role(), QAccessible::StaticText);
        EXPECT_EQ(message->text(QAccessible::Name), read);
        for (const QAccessible::Text kind : kinds) {
            EXPECT_FALSE(alert->text(kind).contains(QChar(0x200B))) << "the box's text " << kind;
            EXPECT_FALSE(message->text(kind).contains(QChar(0x200B))) << "the label's " << kind;
        }
    });
    EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace tsifromer::testing
