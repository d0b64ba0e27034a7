#include "ui/Controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <limits>

namespace tsifromer {

void TButton::keyPressEvent(QKeyEvent* event) {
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
            case Qt::Key_Escape:
                return;
            default:
                break;
        }
    }
    // Space is the button's own; everything else is no concern of a button.
    QPushButton::keyPressEvent(event);
}

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), editLabel_(new QLabel(parent)) {
    // The default limit, 32767 characters, would silently cut a long paste.
    setMaxLength(std::numeric_limits<int>::max());
    editLabel_->setBuddy(this);
    editLabel_->setTextFormat(Qt::PlainText);
}

std::string TLabeledEdit::ReadText() const {
    return text().toStdString();
}

void TLabeledEdit::ReplaceText(const std::string& text) {
    // The field announces every replacement to assistive technology itself, an unchanged text
    // ("+" after "12") included, as one text update: a screen reader speaks each result once.
    setText(QString::fromStdString(text));
}

void TLabeledEdit::focusInEvent(QFocusEvent* event) {
    const bool firstTime = !focusedBefore_;
    focusedBefore_ = true;
    QLineEdit::focusInEvent(event);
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
