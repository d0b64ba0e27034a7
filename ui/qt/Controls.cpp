#include "ui/qt/Controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <limits>

namespace tsifromer {

namespace {

// Far beyond any entry or result, and short enough that the window font's fallbacks cost
// nothing noticeable below it.
constexpr qsizetype kLongText = 32768;

}  // namespace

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
    // Every change of text, by the engine or by the user, comes through here.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { FitFontTo(text.size()); });
}

std::string TLabeledEdit::ReadText() const {
    return text().toStdString();
}

void TLabeledEdit::ReplaceText(const std::string& text) {
    // The field announces every replacement to assistive technology itself, an unchanged text
    // ("+" after "12") included, as one text update: a screen reader speaks each result once.
    const QString shown = QString::fromStdString(text);
    // A long text is laid out once, in the long-text font; a short one after it has replaced
    // the old text, so that an old long text is never laid out again in the window font.
    if (shown.size() > kLongText) FitFontTo(shown.size());
    setText(shown);
}

void TLabeledEdit::FitFontTo(qsizetype length) {
    const bool longText = length > kLongText;
    if (longText == longTextFont_) return;
    longTextFont_ = longText;
    if (longText) {
        // Only the strategy is set here; family, size and the rest stay inherited.
        QFont strategy;
        strategy.setStyleStrategy(
            QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
        setFont(strategy);
    } else {
        setFont(QFont());
    }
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
