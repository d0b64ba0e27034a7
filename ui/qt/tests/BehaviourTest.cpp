// The behaviour table on the real windows: clicks, keys and boxes as Qt delivers them, offscreen
// and on an X server under a window manager. Each wait polls for what it waits for, within a
// bound that fails clearly.
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/model/tests/BehaviourTable.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

constexpr int kBoundMilliseconds = 5000;

std::string NameOf(const QWidget* widget) {
    return widget != nullptr ? widget->objectName().toStdString() : "none";
}

// Watches for the error box from a zero timer, which runs in the box's own loop too: records
// each box, does what the row says happens while it is shown, and closes it the row's way.
class BoxHandler {
  public:
    BoxHandler() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    std::vector<std::string> seen;
    std::vector<std::string> whileShown;  // for the next box

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Marked on the box itself: the next box may be made at the address of the last one.
        if (box == nullptr || box->property("tsifromerHandled").toBool()) return;
        box->setProperty("tsifromerHandled", true);
        seen.push_back(box->text().toStdString());
        const std::vector<std::string> actions = std::exchange(whileShown, {});
        std::string close = "OK";
        for (const std::string& action : actions) {
            if (!action.starts_with("post:")) {
                close = action;
                continue;
            }
            // As an accessibility action or a posted message reaches a button: through the
            // event queue, which the box's loop serves.
            QMetaObject::invokeMethod(ButtonWithCaption(action.substr(5)), &QAbstractButton::click,
                                      Qt::QueuedConnection);
            QCoreApplication::processEvents();
        }
        QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
        if (close == "Enter")
            QTest::keyClick(focus, Qt::Key_Return);
        else if (close == "Escape")
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (close == "Space")
            QTest::keyClick(focus, Qt::Key_Space);
        else
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    }

    static QPushButton* ButtonWithCaption(std::string_view caption) {
        return Form1->findChild<QPushButton*>(Q(ButtonRowWithCaption(caption).name));
    }

    QTimer timer_;
};

class Behaviour : public OpenWindows {
  protected:
    void SetUp() override {}

    static void StartAfresh() {
        if (Form1 != nullptr) {
            Application->DestroyForms();
            Form1 = nullptr;
            Form2 = nullptr;
        }
        ResetFpu();
        CreateWindows();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    void Do(const behaviour::Action& action) {
        const std::string& word = action.word;
        boxes_.whileShown = action.whileBoxShown;
        TLabeledEdit* display = Form1->LabeledEdit1;
        if (word.starts_with("[")) {
            QTest::mouseClick(display, Qt::LeftButton);
            QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(display, Qt::Key_Delete);
            for (const QChar c : Q(word).mid(1, Q(word).size() - 2))
                QTest::sendKeyEvent(QTest::Click, display,
                                    static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        } else if (word == "Enter" || word == "Space") {
            // To the control that has the focus, once one has it again.
            const bool focused = QTest::qWaitFor(
                [] { return QApplication::focusWidget() != nullptr; }, kBoundMilliseconds);
            ASSERT_TRUE(focused) << "no control has the focus for " << word;
            QTest::keyClick(QApplication::focusWidget(),
                            word == "Enter" ? Qt::Key_Return : Qt::Key_Space);
        } else if (word.starts_with("menu:")) {
            Form1->findChild<QAction*>(Q(word.substr(5)))->trigger();
        } else if (word == "about:ОК") {
            QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        } else if (word.starts_with("close:")) {
            (word == "close:Form2" ? static_cast<QWidget*>(Form2) : Form1)->close();
        } else if (word.starts_with("fpu:")) {
            fpu::LoadControlWord(
                static_cast<std::uint16_t>(std::stoi(word.substr(4), nullptr, 16)));
        } else {
            const QString name = Q(ButtonRowWithCaption(word).name);
            QTest::mouseClick(Form1->findChild<QPushButton*>(name), Qt::LeftButton);
        }
    }

    BoxHandler boxes_;
};

TEST_F(Behaviour, EveryRowOfTheTable) {
    for (const behaviour::Row& row : behaviour::kRows) {
        SCOPED_TRACE(row.name);
        StartAfresh();
        boxes_.seen.clear();
        for (const behaviour::Action& action : behaviour::Actions(row.actions)) Do(action);
        EXPECT_EQ(Form1->LabeledEdit1->ReadText(),
                  behaviour::WithSeparator(row.display, DecimalChar()));
        EXPECT_EQ(boxes_.seen, row.boxes);
        EXPECT_EQ(Application->Terminated(), row.ends);
        if (!row.focus.empty()) {
            (void)QTest::qWaitFor([&] { return NameOf(QApplication::focusWidget()) == row.focus; },
                                  kBoundMilliseconds);
            EXPECT_EQ(NameOf(QApplication::focusWidget()), row.focus);
        }
        if (!row.active.empty()) {
            (void)QTest::qWaitFor(
                [&] { return NameOf(QApplication::activeWindow()) == row.active; },
                kBoundMilliseconds);
            EXPECT_EQ(NameOf(QApplication::activeWindow()), row.active);
        }
    }
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    ResetFpu();
}

}  // namespace
}  // namespace tsifromer::testing
