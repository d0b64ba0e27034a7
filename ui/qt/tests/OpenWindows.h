// What the window tests share: both windows made as start-up makes them, the main one shown, and
// the one watcher of modal windows, which looks at each message box while it is up and answers
// it, so that no test ever waits for a user.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calculator.h"
#include "tests/support/WindowKeys.h"
#include "ui/model/Layout.h"
#include "ui/qt/Application.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/Unit2.h"

namespace tsifromer {

inline void PrintTo(const CalculatorState& s, std::ostream* out) {
    *out << "{EntryActive " << s.EntryActive << ", PendingOp " << s.PendingOp << ", Accumulator "
         << s.Accumulator << ", Operand " << s.Operand << ", EntryIsResult " << s.EntryIsResult
         << "}";
}

namespace testing {

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key a button of the main window presses.
inline Key KeyOf(const layout::ButtonRow& row) {
    return row.handler->command.key;
}

class OpenWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateWindows();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    // Both windows as start-up makes them, on a calculator at zero, and the main one shown.
    static void CreateWindows() {
        Calculator = {};
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Form1->show();
    }

    void TearDown() override {
        Application->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
    }

    static void ShowAbout() {
        Form1->N12Click();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    }
};

// A box the program showed, as the user saw it.
struct BoxSeen {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttons;
    QRect frame;      // the box's outer rectangle on its screen
    QRect available;  // the part of that screen that windows may cover
};

// Watches for modal windows for as long as it lives, from a zero timer, which runs inside a
// box's own modal loop as well. A message box with one button, while boxes are expected, is
// recorded, handed to `look` if there is one, and answered by a click on its button. Any other
// modal window, a box with no button or several, and any box while none is expected fail the
// test and are closed.
class BoxWatcher {
  public:
    explicit BoxWatcher(bool expect = true) : expectBoxes(expect) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    bool expectBoxes;
    std::function<void(QMessageBox&)> look;
    std::vector<BoxSeen> seen;

  private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!expectBoxes || box == nullptr || box->buttons().size() != 1) {
            ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString()
                          << (box != nullptr ? ": " + box->text().toStdString() : "") << " with "
                          << (box != nullptr ? box->buttons().size() : 0) << " buttons";
            modal->close();
            return;
        }
        BoxSeen record{box->windowTitle(),    box->text(),
                       box->textFormat(),     box->icon(),
                       box->windowModality(), {},
                       box->frameGeometry(),  box->screen()->availableGeometry()};
        for (QAbstractButton* button : box->buttons()) record.buttons << button->text();
        seen.push_back(record);
        // The box is looked at while it is up; the look may wait, and this watcher does not
        // run again meanwhile.
        if (look) look(*box);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    }

    QTimer timer_;
};

// Runs the action; each message box that comes up meanwhile is handed to look at and then
// answered. Returns how many came up.
inline int WithBoxes(const std::function<void()>& action,
                     const std::function<void(QMessageBox&)>& look) {
    BoxWatcher boxes;
    boxes.look = look;
    action();
    return static_cast<int>(boxes.seen.size());
}

}  // namespace testing
}  // namespace tsifromer
