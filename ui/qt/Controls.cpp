/*
 * Turns button keys into clicks and focus moves, and joins the engine's UTF-8 text to the UTF-16
 * field below it. Reading converts the whole text, while appending converts the tail alone. On
 * focus the base field acts first, then the focus reason decides whether everything is selected.
 */
#include "ui/qt/Controls.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace tsifromer {

void TButton::keyPressEvent(QKeyEvent* event) {
    // The keypad bit is masked off because the keypad's Enter and arrows carry it. With Shift,
    // Ctrl or Alt held, the key goes on to QPushButton.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                click();
                return;
            case Qt::Key_Right:
            case Qt::Key_Down:
                focusNextPrevChild(true);
                return;
            case Qt::Key_Left:
            case Qt::Key_Up:
                focusNextPrevChild(false);
                return;
            // The event stays accepted, so Escape does not travel on to the parent.
            case Qt::Key_Escape:
                return;
            default:
                break;
        }
    }
    // Space is the button's own; everything else is no concern of a button.
    QPushButton::keyPressEvent(event);
}

TLabeledEdit::TLabeledEdit(QWidget* parent) : TEditField(parent), editLabel_(new QLabel(parent)) {
    editLabel_->setBuddy(this);
    editLabel_->setTextFormat(Qt::PlainText);
}

std::string TLabeledEdit::ReadText() const {
    return TextView().toUtf8().toStdString();
}

void TLabeledEdit::ReplaceText(const std::string& text) {
    setText(QString::fromStdString(text));
}

void TLabeledEdit::AppendText(std::string_view tail) {
    AppendAsReplacement(QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size())));
}

void TLabeledEdit::focusInEvent(QFocusEvent* event) {
    // Read before the flag is set, or the first activation would look like a later one.
    const bool firstTime = !focusedBefore_;
    focusedBefore_ = true;
    TEditField::focusInEvent(event);
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            selectAll();
            break;
        case Qt::ActiveWindowFocusReason:
            if (firstTime) selectAll();
            break;
        default:
            // A click places the caret; coming back from a menu or another window keeps the
            // selection as it was.
            break;
    }
}

}  // namespace tsifromer
