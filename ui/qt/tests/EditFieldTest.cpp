// The display's field as the user edits it: keys, clipboard, the mouse, drops, undo and input
// methods, on a short text and on a megabyte alike.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/model/tests/LineEditRows.h"
#include "ui/qt/EditField.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

// A field's text, caret and selection written as one string: '|' is the caret, '^' the other end
// of the selection, and '~' a run of digits: "567" on a short text, a megabyte on a long one.
struct Marked {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
};

QString DigitRun(bool megabyte) {
    if (!megabyte) return QStringLiteral("567");
    return QStringLiteral("5678901234").repeated(1 << 17);
}

Marked Parse(const char* marked, const QString& run) {
    Marked parsed;
    qsizetype anchor = -1;
    for (const QChar c : QString::fromUtf8(marked)) {
        if (c == '|')
            parsed.cursor = parsed.text.size();
        else if (c == '^')
            anchor = parsed.text.size();
        else if (c == '~')
            parsed.text += run;
        else
            parsed.text += c;
    }
    parsed.anchor = anchor < 0 ? parsed.cursor : anchor;
    return parsed;
}

// The field's state in the same notation, the run written back as '~' (short enough to print).
std::string Describe(const TEditField& field, const QString& run) {
    const QString text = field.text();
    const qsizetype cursor = field.cursorPosition();
    qsizetype anchor = cursor;
    if (field.hasSelectedText())
        anchor = field.selectionStart() == cursor ? field.selectionEnd() : field.selectionStart();
    QString out;
    qsizetype nextRun = text.indexOf(run);
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == anchor && anchor != cursor) out += '^';
        if (i == cursor) out += '|';
        if (i == text.size()) break;
        const auto inside = [&](qsizetype p) { return p > i && p < i + run.size(); };
        if (i == nextRun && !inside(cursor) && !inside(anchor)) {
            out += '~';
            i += run.size() - 1;
            nextRun = text.indexOf(run, i + 1);
        } else {
            out += text.at(i);
        }
    }
    return out.toStdString();
}

void SetUpField(TEditField& field, const Marked& state) {
    field.setText(state.text);
    field.setSelection(static_cast<int>(state.anchor),
                       static_cast<int>(state.cursor - state.anchor));
}

// Keys as written: "Ctrl+Shift+Left", "Backspace", or 'text' typed character by character.
void Press(QWidget* target, const QString& keys) {
    for (const QString& token : keys.split(' ', Qt::SkipEmptyParts)) {
        if (token.startsWith('\'')) {
            for (const QChar c : token.mid(1, token.size() - 2))
                QTest::sendKeyEvent(QTest::Click, target,
                                    static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
            continue;
        }
        const QKeyCombination key = QKeySequence::fromString(token)[0];
        ASSERT_NE(key.key(), Qt::Key_unknown) << token.toStdString();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
}

class EditField : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 60);
        field_ = new TEditField(window_.get());
        field_->setGeometry(24, 24, 241, 21);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        field_->setFocus(Qt::MouseFocusReason);
    }

    std::unique_ptr<QWidget> window_;
    TEditField* field_ = nullptr;
};

// The keys through Qt's events, the X11 bindings with them.
TEST_F(EditField, KeysEditAsInALineEditOnShortAndLongTexts) {
    std::vector<EditRow> rows(std::begin(kLineEditRows), std::end(kLineEditRows));
    rows.insert(rows.end(), std::begin(kX11Rows), std::end(kX11Rows));
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        for (const EditRow& row : rows) {
            SCOPED_TRACE(std::string(megabyte ? "megabyte: " : "short: ") + row.before + "  " +
                         row.keys);
            SetUpField(*field_, Parse(row.before, run));
            QSignalSpy edits(field_, &TEditField::textEdited);
            Press(field_, QString::fromUtf8(row.keys));
            EXPECT_EQ(Describe(*field_, run), QString::fromUtf8(row.after).toStdString());
            // Every key is an edit or none; none of them is a replacement.
            if (field_->text() != Parse(row.before, run).text) {
                EXPECT_GT(edits.count(), 0);
            }
            // Wherever the caret went, it is shown.
            EXPECT_TRUE(field_->rect().contains(field_->cursorRect().center()));
        }
    }
}

// A replacement of the whole text is no edit: it leaves nothing to undo.
TEST_F(EditField, ReplacementIsNoEditAndLeavesNothingToUndo) {
    for (const bool megabyte : {false, true}) {
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        QSignalSpy edits(field_, &TEditField::textEdited);
        field_->setText(QStringLiteral("1"));
        Press(field_, QStringLiteral("'2'"));
        field_->setText(DigitRun(megabyte));
        EXPECT_FALSE(field_->isUndoAvailable());
        Press(field_, QStringLiteral("Ctrl+Z"));
        EXPECT_EQ(field_->text(), DigitRun(megabyte));
        EXPECT_EQ(field_->cursorPosition(), DigitRun(megabyte).size());
        EXPECT_EQ(edits.count(), 1);
    }
}

// The mouse: a click places the caret where it points, a drag selects, a double click selects a
// word and a third click the whole text.
TEST_F(EditField, MouseSelectsAsInALineEdit) {
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        SetUpField(*field_, Parse("12 ~ 7|", run));
        const QRect caret = field_->cursorRect();
        // The caret is at the right of the line; a click there finds it again.
        QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier, caret.center());
        EXPECT_EQ(Describe(*field_, run), "12 ~ 7|");
        QTest::mouseDClick(field_, Qt::LeftButton, Qt::NoModifier, caret.center() - QPoint(10, 0));
        EXPECT_EQ(Describe(*field_, run), "12 ^~| 7");
        QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier, caret.center() - QPoint(10, 0));
        EXPECT_EQ(Describe(*field_, run), "^12 ~ 7|");

        SetUpField(*field_, Parse("|12 ~ 7", run));
        const QPoint start = field_->cursorRect().center();
        QTest::mousePress(field_, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent drag(QEvent::MouseMove, QPointF(start + QPoint(200, 0)),
                         field_->mapToGlobal(QPointF(start + QPoint(200, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field_, &drag);
        QTest::mouseRelease(field_, Qt::LeftButton, Qt::NoModifier, start + QPoint(200, 0));
        EXPECT_EQ(field_->selectionStart(), 0);
        EXPECT_GT(field_->selectionLength(), 5);
        EXPECT_EQ(field_->cursorPosition(), field_->selectionLength());
    }
}

// On X11 what is selected is the primary selection, and the middle button pastes it where it
// points.
TEST_F(EditField, MiddleButtonPastesThePrimarySelection) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "no primary selection on " << QGuiApplication::platformName().toStdString();
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        SetUpField(*field_, Parse("12~34|", run));
        Press(field_, QStringLiteral("Shift+Left Shift+Left"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == "34"; }));
        Press(field_, QStringLiteral("Home"));
        QTest::mouseClick(field_, Qt::MiddleButton, Qt::NoModifier, field_->cursorRect().center());
        EXPECT_EQ(Describe(*field_, run), "34|12~34");

        SetUpField(*field_, Parse("12 ~ 7|", run));
        QTest::mouseDClick(field_, Qt::LeftButton, Qt::NoModifier,
                           field_->cursorRect().center() - QPoint(10, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == run; }));
    }
}

// Assistive technology reads the text, the caret and the selection, and its edits are the
// user's.
TEST_F(EditField, AssistiveTechnologyReadsAndEditsTheText) {
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        SetUpField(*field_, Parse("12^~|34", run));
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(field_);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_TRUE(field->state().editable);
        EXPECT_EQ(field->text(QAccessible::Value), field_->text());
        QAccessibleTextInterface* text = field->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), field_->text().size());
        EXPECT_EQ(text->cursorPosition(), 2 + run.size());
        int start = 0;
        int end = 0;
        ASSERT_EQ(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(2, 2 + static_cast<int>(run.size())));
        EXPECT_EQ(text->text(end, end + 2), QStringLiteral("34"));
        int from = 0;
        int to = 0;
        EXPECT_EQ(text->textAtOffset(end, QAccessible::CharBoundary, &from, &to),
                  QStringLiteral("3"));
        EXPECT_EQ(std::pair(from, to), std::pair(end, end + 1));
        EXPECT_EQ(text->textAfterOffset(end, QAccessible::CharBoundary, &from, &to),
                  QStringLiteral("4"));
        // The caret's character is on the screen, where the field is.
        const QRect character = text->characterRect(end - 1);
        EXPECT_FALSE(character.isEmpty());
        EXPECT_TRUE(QRect(field_->mapToGlobal(QPoint()), field_->size()).intersects(character));

        QSignalSpy edits(field_, &TEditField::textEdited);
        QAccessibleEditableTextInterface* editable = field->editableTextInterface();
        ASSERT_NE(editable, nullptr);
        editable->replaceText(0, 2, QStringLiteral("9"));
        EXPECT_EQ(Describe(*field_, run), "9|~34");
        EXPECT_EQ(edits.count(), 1);
        Press(field_, QStringLiteral("Ctrl+Z"));
        EXPECT_EQ(field_->text(), Parse("12~34", run).text);
    }
}

// An input method composes in the field (the preedit shown, the text unchanged) and commits as
// the user's edit.
TEST_F(EditField, InputMethodComposesAndCommitsAsAnEdit) {
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        SetUpField(*field_, Parse("12~|34", run));
        QSignalSpy edits(field_, &TEditField::textEdited);
        const QImage plain = field_->grab().toImage();

        QInputMethodEvent compose(QStringLiteral("ab"),
                                  {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
        QApplication::sendEvent(field_, &compose);
        EXPECT_EQ(Describe(*field_, run), "12~|34");
        EXPECT_EQ(edits.count(), 0);
        EXPECT_NE(field_->grab().toImage(), plain) << "the preedit is not drawn";

        // What the input method is told about the text: the caret among its neighbours.
        const QString around = field_->inputMethodQuery(Qt::ImSurroundingText).toString();
        const int at = field_->inputMethodQuery(Qt::ImCursorPosition).toInt();
        EXPECT_LE(around.size(), 4096);
        EXPECT_TRUE(around.mid(at).startsWith(QStringLiteral("34")));
        EXPECT_TRUE(around.left(at).endsWith(run.right(3)));

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ab"));
        QApplication::sendEvent(field_, &commit);
        EXPECT_EQ(Describe(*field_, run), "12~ab|34");
        EXPECT_EQ(edits.count(), 1);
        EXPECT_EQ(field_->grab().toImage().size(), plain.size());

        // A commit may replace what stands before the caret.
        QInputMethodEvent replace;
        replace.setCommitString(QStringLiteral("c"), -2, 2);
        QApplication::sendEvent(field_, &replace);
        EXPECT_EQ(Describe(*field_, run), "12~c|34");
        Press(field_, QStringLiteral("Ctrl+Z Ctrl+Z"));
        EXPECT_EQ(Describe(*field_, run), "12~|34");
    }
}

// Where a drop at the character position falls: just right of the boundary before it.
QPoint DropPoint(const TEditField& field, qsizetype position) {
    const QRect character = field.CharacterRect(static_cast<int>(position));
    return QPoint(character.left() + 1, character.center().y());
}

// Text dragged in from elsewhere: the drop caret follows the mouse, and the drop inserts the
// text there (whole, as paste does) as one edit that undo takes back.
TEST_F(EditField, DropInsertsTextWhereItFallsAsOneUndoableEdit) {
    struct Row {
        const char* before;
        const char* at;  // '|' is where the text is dropped
        const char* dropped;
        const char* after;
    };
    const Row rows[] = {
        {"~ 12 34 56|", "~ 12 |34 56", "9", "~ 12 9|34 56"},
        {"~ ^12| 34 56", "~ 12 34 |56", "78", "~ 12 34 78|56"},
        {"~ 12 34 56|", "~ |12 34 56", "7\n8", "~ 7\n8|12 34 56"},
    };
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(megabyte ? "megabyte: " : "short: ") + row.before + "  " +
                         row.at);
            SetUpField(*field_, Parse(row.before, run));
            const QImage plain = field_->grab().toImage();
            const QPoint at = DropPoint(*field_, Parse(row.at, run).cursor);
            QMimeData data;
            data.setText(QString::fromUtf8(row.dropped));
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(field_, &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(field_, &move);
            EXPECT_TRUE(move.isAccepted());
            EXPECT_NE(field_->grab().toImage(), plain) << "no drop caret";
            QDragLeaveEvent leave;
            QApplication::sendEvent(field_, &leave);
            EXPECT_EQ(field_->grab().toImage(), plain) << "the drop caret stays";

            QApplication::sendEvent(field_, &enter);
            QSignalSpy edits(field_, &TEditField::textEdited);
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(field_, &drop);
            EXPECT_TRUE(drop.isAccepted());
            EXPECT_EQ(Describe(*field_, run), QString::fromUtf8(row.after).toStdString());
            EXPECT_EQ(edits.count(), 1);
            Press(field_, QStringLiteral("Ctrl+Z"));
            EXPECT_EQ(Describe(*field_, run), row.before);
        }
    }

    // What holds no text is refused.
    SetUpField(*field_, Parse("12|", QString()));
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    QDragEnterEvent enter(DropPoint(*field_, 1), Qt::CopyAction, &picture, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(field_, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// A press inside the selection and a drag start a new selection from where it was pressed, as
// in a line edit: the selected digits never move. A press there without moving is a click.
TEST_F(EditField, DraggingInsideTheSelectionSelectsAnew) {
    for (const bool megabyte : {false, true}) {
        const QString run = DigitRun(megabyte);
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        SetUpField(*field_, Parse("~ ^12 34| 56", run));
        const QString before = field_->text();
        QSignalSpy edits(field_, &TEditField::textEdited);
        const qsizetype inside = field_->selectionStart() + 1;
        const QPoint press = DropPoint(*field_, inside);
        const QPoint away = DropPoint(*field_, inside + 5) + QPoint(0, 3);
        QTest::mousePress(field_, Qt::LeftButton, Qt::NoModifier, press);
        QMouseEvent drag(QEvent::MouseMove, QPointF(away), field_->mapToGlobal(QPointF(away)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field_, &drag);
        QTest::mouseRelease(field_, Qt::LeftButton, Qt::NoModifier, away);
        EXPECT_EQ(field_->text(), before);
        EXPECT_EQ(edits.count(), 0);
        EXPECT_EQ(Describe(*field_, run), "~ 1^2 34 |56");

        SetUpField(*field_, Parse("~ ^12| 34 56", run));
        QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier,
                          DropPoint(*field_, field_->selectionStart() + 1));
        EXPECT_EQ(Describe(*field_, run), "~ 1|2 34 56");
    }
}

}  // namespace
}  // namespace tsifromer::testing
