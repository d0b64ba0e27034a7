// What the hostile-input, locale and random-run tests share: the real windows created for each
// test, error boxes answered as they appear, and the core's own answer to compare with.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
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
#include "ui/model/FaultBox.h"
#include "ui/model/Layout.h"
#include "ui/qt/Application.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/Unit2.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer {

namespace harness {

// The error box's text for a display text that is no number, written out here rather than taken
// from the code under test. Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
// on "'" + std::string.
inline std::string InvalidTextBoxMessage(std::string_view text) {
    std::string message;
    message.append("'").append(text).append("' is not a valid floating point value.");
    return message;
}

using testing::BoxSeen;
using testing::BoxWatcher;
using testing::ButtonRowWithCaption;
using testing::KeyOf;
using testing::Q;
using testing::Tokens;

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

    // A mouse click on the button with this caption.
    static void Click(std::string_view caption) {
        QTest::mouseClick(ButtonOf(ButtonRowWithCaption(caption)), Qt::LeftButton);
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

    BoxWatcher boxes_;
};

}  // namespace harness
}  // namespace tsifromer
