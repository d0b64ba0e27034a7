// What the hostile-input, locale and random-run tests share: the real windows created for each
// test, error boxes closed as they appear, and the core's own answer to compare with.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calculator.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/model/FaultBox.h"
#include "ui/model/Layout.h"
#include "ui/tests/OpenWindows.h"

namespace tsifromer {

inline void PrintTo(const CalculatorState& s, std::ostream* out) {
    *out << "{EntryActive " << s.EntryActive << ", PendingOp " << s.PendingOp << ", Accumulator "
         << s.Accumulator << ", Operand " << s.Operand << ", EntryIsResult " << s.EntryIsResult
         << "}";
}

namespace harness {

// The error box's text for a display text that is no number, written out here rather than taken
// from the code under test. Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
// on "'" + std::string.
inline std::string InvalidTextBoxMessage(std::string_view text) {
    std::string message;
    message.append("'").append(text).append("' is not a valid floating point value.");
    return message;
}

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A box the program showed, as the user saw it.
struct BoxSeen {
    QString caption;
    QString text;
    QRect frame;      // the box's outer rectangle on its screen
    QRect available;  // the part of that screen that windows may cover
};

// Closes every message box as soon as it shows, from a zero timer, which runs inside the box's
// own modal loop, and records it. Any other modal window fails the test and is closed, so that
// nothing ever waits for a user.
class BoxCloser {
  public:
    BoxCloser() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    std::vector<BoxSeen> seen;

  private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || box->buttons().size() != 1) {
            ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        seen.push_back({box->windowTitle(), box->text(), box->frameGeometry(),
                        box->screen()->availableGeometry()});
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    }

    QTimer timer_;
};

// The button of the main window with this caption, and the key it presses.
inline const layout::ButtonRow& ButtonRowWithCaption(std::string_view caption) {
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        if (row.caption == caption) return row;
    ADD_FAILURE() << "no button " << caption;
    return layout::kForm1Buttons.front();
}

inline Key KeyOf(const layout::ButtonRow& row) {
    return layout::HandlerOf(row.handler).command.key;
}

inline QPushButton* ButtonOf(const layout::ButtonRow& row) {
    return Form1->findChild<QPushButton*>(Q(row.name));
}

// The box text the core gives for a key, or nothing when the key does not fault.
inline std::optional<std::string> PressOnCore(CalculatorState& state, TextDisplay& display,
                                              Key key) {
    try {
        PressKey(state, display, key);
        return std::nullopt;
    } catch (const Exception& fault) {
        return FaultBox(fault, layout::kApplicationTitle).text;
    }
}

// Keys written as the buttons' captions separated by blanks ("с" is the Cyrillic clear key);
// "[TEXT]" is the user typing TEXT over the display.
inline std::vector<std::string> Tokens(std::string_view keys) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < keys.size()) {
        if (keys[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = keys[i] == '[' ? keys.find(']', i) : keys.find(' ', i);
        if (end != std::string_view::npos && keys[i] == '[') ++end;
        if (end == std::string_view::npos) end = keys.size();
        tokens.emplace_back(keys.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Puts bytes on the clipboard as they are, under text/plain, as another program may.
inline void SetClipboardBytes(const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), bytes);
    QApplication::clipboard()->setMimeData(data);
}

// The real windows, created afresh for each test as the program creates them.
class RealWindows : public tsifromer::testing::OpenWindows {
  protected:
    static TLabeledEdit* DisplayField() { return Form1->LabeledEdit1; }

    // A mouse click on the button with this caption; returns its wall time in milliseconds.
    static qint64 Click(std::string_view caption) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(ButtonOf(ButtonRowWithCaption(caption)), Qt::LeftButton);
        return clock.elapsed();
    }

    // The user replaces the display's text with what the clipboard holds: a click into the
    // display, Ctrl+A, Ctrl+V.
    static void PasteOverDisplay() {
        QTest::mouseClick(DisplayField(), Qt::LeftButton);
        QTest::keyClick(DisplayField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(DisplayField(), Qt::Key_V, Qt::ControlModifier);
    }

    // The user replaces the display's text by typing, one key press per character.
    static void TypeOverDisplay(const QString& text) {
        QTest::mouseClick(DisplayField(), Qt::LeftButton);
        QTest::keyClick(DisplayField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(DisplayField(), Qt::Key_Delete);
        for (const QChar c : text) {
            const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, DisplayField(), key, QString(c), Qt::NoModifier);
        }
    }

    BoxCloser boxes_;
};

}  // namespace harness
}  // namespace tsifromer
