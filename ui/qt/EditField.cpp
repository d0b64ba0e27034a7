#include "ui/qt/EditField.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/qt/EditFieldAccessibility.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tsifromer {

namespace {

// The line edit's margins around its text, which the field keeps so as to look the same.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
// How far a window edge may move outwards to find a place where it may be cut.
constexpr qsizetype kCutSearch = 512;
// Beyond this many UTF-16 units no cluster is looked for.
constexpr qsizetype kLongestCluster = 4096;
// The text around the caret that an input method is given.
constexpr qsizetype kSurrounding = 1024;
// A text this long (UTF-16 units) holds enough memory that giving it back is worth a call.
constexpr qsizetype kLargeText = 1 << 16;

// Characters the line edit shows as blanks, so that no font draws a box for them.
QChar DisplayedChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter)
        return QChar(0x20);
    return c;
}

bool IsBlank(QChar c) {
    return DisplayedChar(c).isSpace();
}

// Punctuation that ends a word for the word-wise keys, as Qt's text layout has it.
bool IsWordSeparator(QChar c) {
    switch (c.unicode()) {
        case '.':
        case ',':
        case '?':
        case '!':
        case '@':
        case '#':
        case '$':
        case ':':
        case ';':
        case '-':
        case '<':
        case '>':
        case '[':
        case ']':
        case '(':
        case ')':
        case '{':
        case '}':
        case '=':
        case '/':
        case '+':
        case '%':
        case '&':
        case '^':
        case '*':
        case '\'':
        case '"':
        case '`':
        case '~':
        case '|':
        case '\\':
            return true;
        default:
            return false;
    }
}

// A character of strong left-to-right direction starts or ends at the position: the text may be
// cut there without changing how the bidirectional algorithm orders either side.
char32_t CodePointEndingAt(const QString& text, qsizetype end) {
    const QChar low = text.at(end - 1);
    if (low.isLowSurrogate() && end >= 2 && text.at(end - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(end - 2), low);
    return low.unicode();
}

char32_t CodePointStartingAt(const QString& text, qsizetype start) {
    const QChar high = text.at(start);
    if (high.isHighSurrogate() && start + 1 < text.size() && text.at(start + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, text.at(start + 1));
    return high.unicode();
}

bool StrongLeftToRight(char32_t c) {
    return QChar::direction(c) == QChar::DirL;
}

// A key that types its text, as in Qt's own fields: formatting characters (joiners, direction
// marks) too, nothing with Ctrl alone, AltGr's characters yes.
bool AcceptableInput(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse) return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

}  // namespace

struct TEditField::Window {
    qsizetype start = 0;  // the text's characters [start, end) are laid out
    qsizetype end = 0;
    qsizetype preeditAt = -1;  // where the preedit stands in the layout's characters
    qsizetype preeditLength = 0;
    qsizetype cursor = 0;  // the caret when it was laid out
    QTextLayout layout;
    int ascent = 0;
    int height = 0;
    qreal naturalWidth = 0;
    QTextLine Line() const { return layout.lineAt(0); }
};

TEditField::TEditField(QWidget* parent) : QWidget(parent) {
    InstallEditFieldAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setCursor(Qt::IBeamCursor);
    setMouseTracking(true);
    setAcceptDrops(true);
}

TEditField::~TEditField() = default;

// ---- The text and the selection ---------------------------------------------------------

void TEditField::setText(const QString& text) {
    QString old = std::move(text_);
    const bool changed = old != text;
    text_ = text;
    Replaced(std::move(old), changed);
}

void TEditField::AppendAsReplacement(const QString& tail) {
    // The old text is kept only for assistive technology, which is told what it was; otherwise
    // the text grows where it is.
    QString old = QAccessible::isActive() ? text_ : QString();
    const qsizetype oldSize = text_.size();
    text_.append(tail);
    if (!QAccessible::isActive()) old.resize(0);
    Replaced(std::move(old), !tail.isEmpty(), oldSize);
}

void TEditField::Replaced(QString old, bool changed, qsizetype oldSize) {
    if (oldSize < 0) oldSize = old.size();
    const qsizetype oldCursor = cursor_;
    const qsizetype oldAnchor = anchor_;
    cursor_ = anchor_ = text_.size();
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        preeditFormats_.clear();
        if (hasFocus()) QGuiApplication::inputMethod()->reset();
    }
    // What was kept for undoing edits of the old text goes with it.
    std::vector<Step>().swap(undo_);
    std::vector<Step>().swap(redo_);
    separate_ = true;
    TextChangedFrom(0);
    // Every replacement is announced, an unchanged text included: a screen reader speaks each
    // result once.
    if (QAccessible::isActive()) {
        if (oldSize == 0) {
            QAccessibleTextInsertEvent event(this, 0, text_);
            event.setCursorPosition(static_cast<int>(cursor_));
            QAccessible::updateAccessibility(&event);
        } else if (text_.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, 0, old);
            event.setCursorPosition(0);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, 0, old, text_);
            event.setCursorPosition(static_cast<int>(cursor_));
            QAccessible::updateAccessibility(&event);
        }
    }
    if (oldSize > kLargeText && text_.size() < oldSize / 2) {
        // The long text's layout and memory are given back to the system at once.
        old = QString();
        shown_.reset();
        text_.squeeze();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    if (changed) emit textChanged(text_);
    if (oldCursor != cursor_) emit cursorPositionChanged(int(oldCursor), int(cursor_));
    if (oldAnchor != oldCursor) emit selectionChanged();
    update();
}

void TEditField::setCursorPosition(int position) {
    MoveCursor(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString TEditField::selectedText() const {
    if (!hasSelectedText()) return QString();
    const qsizetype from = std::min(cursor_, anchor_);
    return text_.mid(from, std::max(cursor_, anchor_) - from);
}

int TEditField::selectionStart() const {
    return hasSelectedText() ? static_cast<int>(std::min(cursor_, anchor_)) : -1;
}

int TEditField::selectionEnd() const {
    return hasSelectedText() ? static_cast<int>(std::max(cursor_, anchor_)) : -1;
}

int TEditField::selectionLength() const {
    return hasSelectedText() ? static_cast<int>(std::abs(cursor_ - anchor_)) : 0;
}

void TEditField::setSelection(int start, int length) {
    const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
    const qsizetype to = std::clamp<qsizetype>(qsizetype(start) + length, 0, text_.size());
    MoveCursor(from, false);
    MoveCursor(to, true);
}

void TEditField::selectAll() {
    MoveCursor(0, false);
    MoveCursor(text_.size(), true);
}

void TEditField::deselect() {
    MoveCursor(cursor_, false);
}

void TEditField::MoveCursor(qsizetype position, bool mark) {
    const qsizetype oldCursor = cursor_;
    const qsizetype oldAnchor = anchor_;
    cursor_ = position;
    if (!mark) anchor_ = position;
    if (cursor_ != oldCursor) separate_ = true;
    RestartBlink();
    if (cursor_ == oldCursor && anchor_ == oldAnchor) return;
    AnnounceCursor(oldCursor, oldAnchor);
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    update();
}

void TEditField::AnnounceCursor(qsizetype oldCursor, qsizetype oldAnchor) {
    const bool selectionMoved = (oldCursor != oldAnchor || cursor_ != anchor_) &&
                                (oldCursor != cursor_ || oldAnchor != anchor_);
    if (QAccessible::isActive()) {
        if (selectionMoved) {
            QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
            event.setCursorPosition(static_cast<int>(cursor_));
            QAccessible::updateAccessibility(&event);
        } else if (oldCursor != cursor_) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(cursor_));
            QAccessible::updateAccessibility(&event);
        }
    }
    if (oldCursor != cursor_) emit cursorPositionChanged(int(oldCursor), int(cursor_));
    if (selectionMoved) emit selectionChanged();
}

// ---- Edits ----------------------------------------------------------------------------

void TEditField::Edit(qsizetype from, qsizetype to, const QString& inserted, EditKind kind) {
    if (from == to && inserted.isEmpty()) return;
    const qsizetype oldCursor = cursor_;
    const qsizetype oldAnchor = anchor_;
    const QString removed = text_.mid(from, to - from);
    const bool join =
        !separate_ && kind == EditKind::Typing && lastKind_ == EditKind::Typing && !undo_.empty();
    if (!join) undo_.push_back({{}, cursor_, anchor_, 0, 0});
    Step& step = undo_.back();
    Change* last = step.changes.empty() ? nullptr : &step.changes.back();
    if (join && last != nullptr && removed.isEmpty() && last->at + last->inserted.size() == from) {
        last->inserted += inserted;  // typing on
    } else if (join && last != nullptr && inserted.isEmpty() && last->inserted.isEmpty() &&
               last->at == to) {
        last->at = from;  // Backspace on
        last->removed.prepend(removed);
    } else if (join && last != nullptr && inserted.isEmpty() && last->inserted.isEmpty() &&
               last->at == from) {
        last->removed += removed;  // Delete on
    } else {
        step.changes.push_back({from, removed, inserted});
    }
    std::vector<Step>().swap(redo_);
    text_.replace(from, to - from, inserted);
    cursor_ = anchor_ = from + inserted.size();
    step.cursorAfter = step.anchorAfter = cursor_;
    separate_ = false;
    lastKind_ = kind;
    TextChangedFrom(from);
    if (QAccessible::isActive()) {
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, static_cast<int>(from), removed);
            event.setCursorPosition(static_cast<int>(from));
            QAccessible::updateAccessibility(&event);
        }
        if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent event(this, static_cast<int>(from), inserted);
            event.setCursorPosition(static_cast<int>(cursor_));
            QAccessible::updateAccessibility(&event);
        }
    }
    RestartBlink();
    emit textChanged(text_);
    emit textEdited(text_);
    if (oldCursor != cursor_) emit cursorPositionChanged(int(oldCursor), int(cursor_));
    if (oldCursor != oldAnchor) emit selectionChanged();
    update();
}

void TEditField::ApplyStep(const Step& step, bool forward) {
    const qsizetype oldCursor = cursor_;
    const qsizetype oldAnchor = anchor_;
    qsizetype first = text_.size();
    const auto apply = [&](const Change& change) {
        const QString& gone = forward ? change.removed : change.inserted;
        const QString& put = forward ? change.inserted : change.removed;
        text_.replace(change.at, gone.size(), put);
        first = std::min(first, change.at);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent event(this, static_cast<int>(change.at), gone, put);
            QAccessible::updateAccessibility(&event);
        }
    };
    if (forward) {
        for (const Change& change : step.changes) apply(change);
        cursor_ = step.cursorAfter;
        anchor_ = step.anchorAfter;
    } else {
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) apply(*it);
        cursor_ = step.cursorBefore;
        anchor_ = step.anchorBefore;
    }
    separate_ = true;
    TextChangedFrom(first);
    RestartBlink();
    emit textChanged(text_);
    emit textEdited(text_);
    AnnounceCursor(oldCursor, oldAnchor);
    update();
}

void TEditField::ReplaceSelection(const QString& text, EditKind kind) {
    Edit(std::min(cursor_, anchor_), std::max(cursor_, anchor_), text, kind);
}

void TEditField::TextChangedFrom(qsizetype position) {
    changedFrom_ = std::min(changedFrom_, position);
    layoutDirty_ = true;
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TEditField::insert(const QString& text) {
    ReplaceSelection(text, EditKind::Other);
    separate_ = true;
}

void TEditField::EditRange(int start, int end, const QString& text) {
    const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
    const qsizetype to = std::clamp<qsizetype>(end, from, text_.size());
    separate_ = true;
    Edit(from, to, text, EditKind::Other);
    separate_ = true;
}

void TEditField::backspace() {
    if (hasSelectedText()) {
        ReplaceSelection(QString(), EditKind::Typing);
    } else if (cursor_ > 0) {
        // One code point at a time: a combining mark typed by mistake goes alone.
        qsizetype from = cursor_ - 1;
        if (from > 0 && text_.at(from).isLowSurrogate() && text_.at(from - 1).isHighSurrogate())
            --from;
        Edit(from, cursor_, QString(), EditKind::Typing);
    }
}

void TEditField::del() {
    if (hasSelectedText())
        ReplaceSelection(QString(), EditKind::Typing);
    else if (cursor_ < text_.size())
        Edit(cursor_, NextGrapheme(cursor_), QString(), EditKind::Typing);
}

void TEditField::cut() {
    if (!hasSelectedText()) return;
    copy();
    separate_ = true;
    ReplaceSelection(QString(), EditKind::Other);
    separate_ = true;
}

void TEditField::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TEditField::paste() {
    PasteFrom(QClipboard::Clipboard);
}

void TEditField::PasteFrom(int mode) {
    const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Mode(mode));
    if (pasted.isEmpty() && !hasSelectedText()) return;
    separate_ = true;
    ReplaceSelection(pasted, EditKind::Other);
    separate_ = true;
}

void TEditField::undo() {
    if (undo_.empty()) return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    ApplyStep(step, false);
    redo_.push_back(std::move(step));
}

void TEditField::redo() {
    if (redo_.empty()) return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    ApplyStep(step, true);
    undo_.push_back(std::move(step));
}

// ---- Moving the caret ---------------------------------------------------------------------

void TEditField::cursorForward(bool mark) {
    if (!mark && hasSelectedText())
        MoveCursor(std::max(cursor_, anchor_), false);
    else
        MoveCursor(NextGrapheme(cursor_), mark);
}

void TEditField::cursorBackward(bool mark) {
    if (!mark && hasSelectedText())
        MoveCursor(std::min(cursor_, anchor_), false);
    else
        MoveCursor(PreviousGrapheme(cursor_), mark);
}

void TEditField::cursorWordForward(bool mark) {
    MoveCursor(NextWord(cursor_), mark);
}

void TEditField::cursorWordBackward(bool mark) {
    MoveCursor(PreviousWord(cursor_), mark);
}

void TEditField::home(bool mark) {
    MoveCursor(0, mark);
}

void TEditField::end(bool mark) {
    MoveCursor(text_.size(), mark);
}

void TEditField::SelectWordAt(qsizetype position) {
    const qsizetype next = std::min(position + 1, text_.size());
    const qsizetype start = PreviousWord(next);
    qsizetype end = NextWord(start);
    while (end > position && end > start && IsBlank(text_.at(end - 1))) --end;
    MoveCursor(start, false);
    MoveCursor(end, true);
}

// Grapheme clusters are found in a neighbourhood of the position, widened until the answer does
// not depend on where the neighbourhood ends; a "cluster" longer than any a font draws (a run of
// combining marks) is walked a code point at a time.
qsizetype TEditField::NextGrapheme(qsizetype position) const {
    const qsizetype n = text_.size();
    if (position >= n) return n;
    for (qsizetype reach = 64;; reach *= 4) {
        if (reach > kLongestCluster)
            return position + (text_.at(position).isHighSurrogate() && position + 1 < n &&
                                       text_.at(position + 1).isLowSurrogate()
                                   ? 2
                                   : 1);
        const qsizetype from = std::max<qsizetype>(0, position - 32);
        const qsizetype to = std::min(n, position + reach);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from,
                                   to - from);
        finder.setPosition(position - from);
        const qsizetype next = finder.toNextBoundary();
        if (next > 0 && (from + next < to || to == n)) return from + next;
        if (to == n) return n;
    }
}

qsizetype TEditField::PreviousGrapheme(qsizetype position) const {
    if (position <= 0) return 0;
    for (qsizetype reach = 64;; reach *= 4) {
        if (reach > kLongestCluster)
            return position - (text_.at(position - 1).isLowSurrogate() && position >= 2 &&
                                       text_.at(position - 2).isHighSurrogate()
                                   ? 2
                                   : 1);
        const qsizetype from = std::max<qsizetype>(0, position - reach);
        const qsizetype to = std::min(text_.size(), position + 32);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from,
                                   to - from);
        finder.setPosition(position - from);
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous > 0 || from == 0) return from + std::max<qsizetype>(previous, 0);
    }
}

bool TEditField::AtGraphemeBoundary(qsizetype position) const {
    if (position <= 0 || position >= text_.size()) return true;
    const qsizetype from = std::max<qsizetype>(0, position - 32);
    const qsizetype to = std::min(text_.size(), position + 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from, to - from);
    finder.setPosition(position - from);
    return finder.isAtBoundary();
}

// The word-wise keys as the line edit had them: over a run of word separators or a word, then
// the blanks after it.
qsizetype TEditField::NextWord(qsizetype position) const {
    const qsizetype n = text_.size();
    qsizetype p = position;
    if (p >= n) return n;
    if (IsWordSeparator(text_.at(p))) {
        while (p < n && IsWordSeparator(text_.at(p))) ++p;
    } else {
        while (p < n && !IsBlank(text_.at(p)) && !IsWordSeparator(text_.at(p))) ++p;
    }
    while (p < n && IsBlank(text_.at(p))) ++p;
    return p;
}

qsizetype TEditField::PreviousWord(qsizetype position) const {
    qsizetype p = position;
    while (p > 0 && IsBlank(text_.at(p - 1))) --p;
    if (p > 0 && IsWordSeparator(text_.at(p - 1))) {
        while (p > 0 && IsWordSeparator(text_.at(p - 1))) --p;
    } else {
        while (p > 0 && !IsBlank(text_.at(p - 1)) && !IsWordSeparator(text_.at(p - 1))) --p;
    }
    return p;
}

// ---- The laid-out window ------------------------------------------------------------------

qsizetype TEditField::CutBefore(qsizetype position) const {
    const qsizetype limit = std::max<qsizetype>(0, position - kCutSearch);
    for (qsizetype p = position; p > limit; --p)
        if (StrongLeftToRight(CodePointEndingAt(text_, p)) && AtGraphemeBoundary(p)) return p;
    if (limit == 0) return 0;
    // No such place near: a long run of right-to-left text or of digits. A cluster's edge, unless
    // the cluster itself is longer than any a font draws (a run of combining marks).
    for (qsizetype p = position; p > limit; --p)
        if (AtGraphemeBoundary(p)) return p;
    return position;
}

qsizetype TEditField::CutAfter(qsizetype position) const {
    const qsizetype n = text_.size();
    const qsizetype limit = std::min(n, position + kCutSearch);
    for (qsizetype p = position; p < limit; ++p)
        if (StrongLeftToRight(CodePointStartingAt(text_, p)) && AtGraphemeBoundary(p)) return p;
    if (limit == n) return n;
    for (qsizetype p = position; p < limit; ++p)
        if (AtGraphemeBoundary(p)) return p;
    return position;
}

qsizetype TEditField::Reach() const {
    if (narrowest_ <= 0) {
        const QFontMetricsF metrics(font());
        qreal narrowest = metrics.averageCharWidth();
        for (const QChar c : QStringLiteral(" .,:;'!|il1"))
            narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
        narrowest_ = std::max<qreal>(narrowest, 1.0);
    }
    const QScreen* shownOn = screen();
    const int screenWidth = shownOn != nullptr ? shownOn->geometry().width() : 1920;
    return static_cast<qsizetype>(std::ceil((screenWidth + width()) / narrowest_)) + 16;
}

qsizetype TEditField::LayoutPosition(const Window& window, qsizetype position) const {
    const qsizetype inWindow = std::clamp(position, window.start, window.end) - window.start;
    return inWindow > window.preeditAt && window.preeditAt >= 0 ? inWindow + window.preeditLength
                                                                : inWindow;
}

qsizetype TEditField::TextPosition(const Window& window, qsizetype layoutPosition) const {
    qsizetype p = layoutPosition;
    if (window.preeditAt >= 0 && p > window.preeditAt)
        p = std::max(window.preeditAt, p - window.preeditLength);
    return window.start + p;
}

qreal TEditField::XOf(const Window& window, qsizetype position) const {
    return window.Line().cursorToX(static_cast<int>(LayoutPosition(window, position)));
}

const TEditField::Window& TEditField::Shown() const {
    const qsizetype n = text_.size();
    const qsizetype reach = Reach();
    // The window holds the caret's reach on either side, and more, so that the caret moves a
    // while before it has to be laid out again.
    const bool whole = n <= 4 * reach;
    if (shown_ && !layoutDirty_ &&
        (whole || ((shown_->start == 0 || cursor_ - shown_->start >= reach) &&
                   (shown_->end == n || shown_->end - cursor_ >= reach))))
        return *shown_;

    auto window = std::make_unique<Window>();
    if (whole) {
        window->end = n;
    } else {
        window->start = CutBefore(std::max<qsizetype>(0, cursor_ - 2 * reach));
        window->end = CutAfter(std::min(n, cursor_ + 2 * reach));
    }
    QString shown;
    shown.reserve(window->end - window->start + preedit_.size());
    for (qsizetype i = window->start; i < window->end; ++i) {
        if (i == cursor_ && !preedit_.isEmpty()) {
            window->preeditAt = shown.size();
            shown += preedit_;
        }
        shown += DisplayedChar(text_.at(i));
    }
    if (!preedit_.isEmpty() && window->preeditAt < 0) {
        window->preeditAt = shown.size();
        shown += preedit_;
    }
    window->preeditLength = preedit_.size();

    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    window->layout.setTextOption(option);
    window->layout.setFont(font());
    window->layout.setCacheEnabled(true);
    window->layout.setText(shown);
    if (!preeditFormats_.isEmpty()) {
        QList<QTextLayout::FormatRange> formats = preeditFormats_;
        for (QTextLayout::FormatRange& range : formats)
            range.start += static_cast<int>(window->preeditAt);
        window->layout.setFormats(formats);
    }
    window->layout.beginLayout();
    QTextLine line = window->layout.createLine();
    window->layout.endLayout();
    window->ascent = qRound(line.ascent());
    window->naturalWidth = line.naturalTextWidth();
    // The line is as tall as the font or the tallest of what the window holds, as the line edit
    // measured it over its whole text.
    const QFontMetrics metrics = fontMetrics();
    window->height = std::max(metrics.height(), metrics.boundingRect(shown).height());

    // The scroll offset is the window's: kept while the window starts where it did (as the line
    // edit kept it), carried over through a character both windows hold before any change of
    // text, and otherwise set so that the caret stands at the edge it moved towards.
    window->cursor = cursor_;
    if (shown_ && shown_->start != window->start) {
        const qsizetype common = std::max(shown_->start, window->start);
        const qsizetype oldPreedit = shown_->preeditAt >= 0 ? shown_->start + shown_->preeditAt
                                                            : std::numeric_limits<qsizetype>::max();
        if (common <= std::min(shown_->end, window->end) && common <= changedFrom_ &&
            common <= oldPreedit) {
            hscroll_ += qRound(XOf(*window, common)) - qRound(XOf(*shown_, common));
        } else {
            const int caret = qRound(window->Line().cursorToX(
                static_cast<int>(LayoutPosition(*window, cursor_) + preeditCursor_)));
            hscroll_ = cursor_ >= shown_->cursor ? caret - width() : caret;
        }
    }
    shown_ = std::move(window);
    layoutDirty_ = false;
    changedFrom_ = std::numeric_limits<qsizetype>::max();
    return *shown_;
}

// The line edit's scrolling: the caret kept in view, a text that fits aligned left, and no
// empty room on the right while the text's end is in the window.
void TEditField::UpdateScroll(const Window& window, int lineWidth) const {
    const QFontMetrics metrics = fontMetrics();
    const int cursorX = qRound(window.Line().cursorToX(
        static_cast<int>(LayoutPosition(window, cursor_) + preeditCursor_)));
    const int minLB = std::max(0, -metrics.minLeftBearing());
    const int minRB = std::max(0, -metrics.minRightBearing());
    const int widthUsed = qRound(window.naturalWidth) + 1 + minLB + minRB;
    const bool atStart = window.start == 0;
    const bool atEnd = window.end == text_.size();
    if (atStart && atEnd && minLB + widthUsed <= lineWidth)
        hscroll_ = 0;
    else if (cursorX - hscroll_ >= lineWidth)
        hscroll_ = cursorX - lineWidth + 1;
    else if (cursorX - hscroll_ < 0 && (hscroll_ < widthUsed || !atEnd))
        hscroll_ = cursorX;
    else if (atEnd && widthUsed - hscroll_ < lineWidth)
        hscroll_ = widthUsed - lineWidth + 1;
    else if (atStart)
        hscroll_ = std::max(0, hscroll_);
}

void TEditField::initStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

TEditField::Placement TEditField::Place() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    Placement placement;
    placement.contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const Window& window = Shown();
    const QRect& r = placement.contents;
    const int top = r.y() + (r.height() - window.height + 1) / 2;
    placement.line =
        QRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, window.height);
    UpdateScroll(window, placement.line.width());
    // The baseline stays where the font puts it, whatever the text's scripts do to the line.
    placement.origin =
        placement.line.topLeft() - QPoint(hscroll_, window.ascent - fontMetrics().ascent());
    return placement;
}

// ---- Drawing --------------------------------------------------------------------------------

void TEditField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const Placement placement = Place();
    const Window& window = *shown_;
    painter.setClipRect(placement.contents);
    painter.setPen(colours.text().color());

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype from = LayoutPosition(window, std::min(cursor_, anchor_));
        const qsizetype to = LayoutPosition(window, std::max(cursor_, anchor_));
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(from);
            range.length = static_cast<int>(to - from);
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    window.layout.draw(&painter, placement.origin, selections, placement.contents);
    if (caretShown_ && caretOn_ && !caretHiddenByInput_) {
        window.layout.drawCursor(&painter, placement.origin,
                                 static_cast<int>(LayoutPosition(window, cursor_) + preeditCursor_),
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel));
    }
    if (dropCaret_ >= 0) {
        window.layout.drawCursor(&painter, placement.origin,
                                 static_cast<int>(LayoutPosition(window, dropCaret_)),
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel));
    }
}

QRect TEditField::cursorRect() const {
    const Placement placement = Place();
    const Window& window = *shown_;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel);
    const int x = qRound(window.Line().cursorToX(
        static_cast<int>(LayoutPosition(window, cursor_) + preeditCursor_)));
    return QRect(x - 5, 0, caretWidth + 9, qRound(window.Line().height()) + 1)
        .translated(placement.origin.toPoint());
}

int TEditField::cursorPositionAt(const QPoint& point) const {
    const Placement placement = Place();
    const Window& window = *shown_;
    const qreal x = point.x() - placement.origin.x();
    return static_cast<int>(
        TextPosition(window, window.Line().xToCursor(x, QTextLine::CursorBetweenCharacters)));
}

QRect TEditField::CharacterRect(int position) const {
    const Placement placement = Place();
    const Window& window = *shown_;
    if (position < window.start || position >= window.end) return QRect();
    const qreal left = XOf(window, position);
    const qreal right = XOf(window, NextGrapheme(position));
    return QRectF(std::min(left, right), 0, std::abs(right - left), window.Line().height())
        .translated(placement.origin)
        .toAlignedRect();
}

QSize TEditField::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(font());
    const int h = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
    const int w = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize TEditField::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int h = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
    const int w = metrics.maxWidth();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

// ---- The caret's blink: only the caret's rectangle is drawn again --------------------------

void TEditField::RestartBlink() {
    caretOn_ = true;
    if (!caretShown_) return;
    const int period = QGuiApplication::styleHints()->cursorFlashTime();
    if (period >= 2)
        blink_.start(period / 2, this);
    else
        blink_.stop();
    UpdateCaret();
}

void TEditField::StopBlink() {
    blink_.stop();
    caretOn_ = true;
}

void TEditField::UpdateCaret() {
    if (!layoutDirty_) update(cursorRect());
}

void TEditField::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        UpdateCaret();
    } else if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

// ---- Keys ---------------------------------------------------------------------------------

bool TEditField::HandleKey(QKeyEvent* event) {
    using K = QKeySequence;
    if (event->matches(K::Undo)) {
        undo();
    } else if (event->matches(K::Redo)) {
        redo();
    } else if (event->matches(K::SelectAll)) {
        selectAll();
    } else if (event->matches(K::Cut)) {
        cut();
    } else if (event->matches(K::Copy)) {
        copy();
    } else if (event->matches(K::Paste)) {
        paste();
    } else if (event->matches(K::MoveToNextChar)) {
        cursorForward(false);
    } else if (event->matches(K::SelectNextChar)) {
        cursorForward(true);
    } else if (event->matches(K::MoveToPreviousChar)) {
        cursorBackward(false);
    } else if (event->matches(K::SelectPreviousChar)) {
        cursorBackward(true);
    } else if (event->matches(K::MoveToNextWord)) {
        cursorWordForward(false);
    } else if (event->matches(K::SelectNextWord)) {
        cursorWordForward(true);
    } else if (event->matches(K::MoveToPreviousWord)) {
        cursorWordBackward(false);
    } else if (event->matches(K::SelectPreviousWord)) {
        cursorWordBackward(true);
    } else if (event->matches(K::MoveToStartOfLine) || event->matches(K::MoveToStartOfBlock) ||
               event->matches(K::MoveToStartOfDocument)) {
        home(false);
    } else if (event->matches(K::SelectStartOfLine) || event->matches(K::SelectStartOfBlock) ||
               event->matches(K::SelectStartOfDocument)) {
        home(true);
    } else if (event->matches(K::MoveToEndOfLine) || event->matches(K::MoveToEndOfBlock) ||
               event->matches(K::MoveToEndOfDocument)) {
        end(false);
    } else if (event->matches(K::SelectEndOfLine) || event->matches(K::SelectEndOfBlock) ||
               event->matches(K::SelectEndOfDocument)) {
        end(true);
    } else if (event->matches(K::DeleteStartOfWord)) {
        if (!hasSelectedText()) cursorWordBackward(true);
        del();
    } else if (event->matches(K::DeleteEndOfWord)) {
        if (!hasSelectedText()) cursorWordForward(true);
        del();
    } else if (event->matches(K::DeleteEndOfLine)) {
        if (!hasSelectedText()) end(true);
        del();
    } else if (event->matches(K::Delete)) {
        del();
    } else if (event->key() == Qt::Key_Backspace &&
               (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
        backspace();
    } else if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) {
        paste();
    } else if (AcceptableInput(event)) {
        ReplaceSelection(event->text(), EditKind::Typing);
    } else {
        return false;
    }
    return true;
}

bool TEditField::IsEditingKey(QKeyEvent* event) const {
    using K = QKeySequence;
    for (const K::StandardKey key : {K::Undo,
                                     K::Redo,
                                     K::SelectAll,
                                     K::Cut,
                                     K::Copy,
                                     K::Paste,
                                     K::MoveToNextChar,
                                     K::SelectNextChar,
                                     K::MoveToPreviousChar,
                                     K::SelectPreviousChar,
                                     K::MoveToNextWord,
                                     K::SelectNextWord,
                                     K::MoveToPreviousWord,
                                     K::SelectPreviousWord,
                                     K::MoveToStartOfLine,
                                     K::MoveToEndOfLine,
                                     K::SelectStartOfLine,
                                     K::SelectEndOfLine,
                                     K::DeleteStartOfWord,
                                     K::DeleteEndOfWord,
                                     K::DeleteEndOfLine,
                                     K::Delete})
        if (event->matches(key)) return true;
    // Plain keys and Shift with them; Alt and Ctrl with a letter stay the window's.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        default:
            return event->key() < Qt::Key_Escape;
    }
}

void TEditField::OfferPrimarySelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TEditField::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) {
        event->ignore();
        return;
    }
    // What is selected by the keys is the X11 primary selection, as with the mouse.
    OfferPrimarySelection();
    event->accept();
}

bool TEditField::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The field's own keys are the field's, whatever shortcut the window has.
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEditingKey(key)) key->accept();
    }
    return QWidget::event(event);
}

// ---- The mouse ---------------------------------------------------------------------------

void TEditField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return;
    const QPoint at = event->position().toPoint();
    if (tripleClick_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        OfferPrimarySelection();
        return;
    }
    const bool mark = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (event->button() == Qt::LeftButton && !mark && OnSelection(at)) {
        dragPending_ = true;
        dragPressAt_ = at;
        return;
    }
    MoveCursor(cursorPositionAt(at), mark);
}

void TEditField::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    if (dragPending_) {
        if ((at - dragPressAt_).manhattanLength() > QApplication::startDragDistance()) StartDrag();
        return;
    }
    MoveCursor(cursorPositionAt(at), true);
}

void TEditField::mouseReleaseEvent(QMouseEvent* event) {
    if (dragPending_ && event->button() == Qt::LeftButton) {
        // A press on the selection that did not become a drag is a click.
        dragPending_ = false;
        MoveCursor(cursorPositionAt(event->position().toPoint()), false);
    }
    if (!QGuiApplication::clipboard()->supportsSelection()) return;
    if (event->button() == Qt::LeftButton) {
        OfferPrimarySelection();
    } else if (event->button() == Qt::MiddleButton) {
        deselect();
        PasteFrom(QClipboard::Selection);
    }
}

void TEditField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragPending_ = false;
    SelectWordAt(cursorPositionAt(event->position().toPoint()));
    OfferPrimarySelection();
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickAt_ = event->position().toPoint();
}

bool TEditField::OnSelection(const QPoint& point) const {
    if (!hasSelectedText()) return false;
    const Placement placement = Place();
    const Window& window = *shown_;
    const qreal x = point.x() - placement.origin.x();
    if (x < 0 || x > window.naturalWidth) return false;
    const qsizetype on =
        TextPosition(window, window.Line().xToCursor(x, QTextLine::CursorOnCharacter));
    return on >= std::min(cursor_, anchor_) && on < std::max(cursor_, anchor_);
}

// ---- Drag and drop ------------------------------------------------------------------------

void TEditField::StartDrag() {
    dragPending_ = false;
    const qsizetype from = std::min(cursor_, anchor_);
    const qsizetype to = std::max(cursor_, anchor_);
    auto* mime = new QMimeData;
    mime->setText(selectedText());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    draggedFrom_ = from;
    draggedTo_ = to;
    droppedOnItself_ = false;
    const QString dragged = mime->text();
    const Qt::DropAction action = ExecDrag(drag);
    draggedFrom_ = draggedTo_ = -1;
    // Moved elsewhere: the text leaves the field, as the user's edit. The field itself has moved
    // it already if it was dropped here.
    if (action == Qt::MoveAction && !droppedOnItself_ && to <= text_.size() &&
        QStringView(text_).mid(from, to - from) == dragged) {
        separate_ = true;
        Edit(from, to, QString(), EditKind::Other);
        separate_ = true;
    }
    droppedOnItself_ = false;
}

Qt::DropAction TEditField::ExecDrag(QDrag* drag) {
    return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

qsizetype TEditField::DropPosition(const QDropEvent* event) const {
    if (!event->mimeData()->hasText() ||
        !(event->possibleActions() & (Qt::CopyAction | Qt::MoveAction)))
        return -1;
    return cursorPositionAt(event->position().toPoint());
}

void TEditField::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void TEditField::dragMoveEvent(QDragMoveEvent* event) {
    const qsizetype at = DropPosition(event);
    if (at < 0) {
        event->ignore();
        return;
    }
    if (at != dropCaret_) {
        dropCaret_ = at;
        update();
    }
    event->acceptProposedAction();
}

void TEditField::dragLeaveEvent(QDragLeaveEvent*) {
    dropCaret_ = -1;
    update();
}

void TEditField::dropEvent(QDropEvent* event) {
    dropCaret_ = -1;
    update();
    const qsizetype at = DropPosition(event);
    if (at < 0) {
        event->ignore();
        return;
    }
    // Taken whole, line breaks included, as paste takes the clipboard's text.
    const QString dropped = event->mimeData()->text();
    const bool own = draggedFrom_ >= 0;
    const bool move = own && event->dropAction() == Qt::MoveAction &&
                      QStringView(text_).mid(draggedFrom_, draggedTo_ - draggedFrom_) == dropped;
    if (own) droppedOnItself_ = true;
    if (move && at >= draggedFrom_ && at <= draggedTo_) {
        // Onto itself: nothing moves.
        event->accept();
        return;
    }
    if (move) {
        // Taken out and put back as one step, which undo takes back whole and the engine sees
        // as one edit.
        const qsizetype length = draggedTo_ - draggedFrom_;
        const qsizetype to = at > draggedTo_ ? at - length : at;
        Step step{{{draggedFrom_, dropped, QString()}, {to, QString(), dropped}},
                  cursor_,
                  anchor_,
                  to + length,
                  to};
        std::vector<Step>().swap(redo_);
        ApplyStep(step, true);
        undo_.push_back(std::move(step));
    } else {
        separate_ = true;
        Edit(at, at, dropped, EditKind::Other);
        separate_ = true;
        // The field's own text copied stays selected where it went, as a moved one does.
        if (own) {
            MoveCursor(at, false);
            MoveCursor(at + dropped.size(), true);
        }
    }
    event->accept();
}

void TEditField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* TEditField::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const auto add = [&](const char* caption, QKeySequence::StandardKey key, bool enabled,
                         const auto& slot) {
        QString text = QCoreApplication::translate("QLineEdit", caption);
        const QKeySequence shortcut(key);
        if (!shortcut.isEmpty() &&
            !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
            QGuiApplication::styleHints()->showShortcutsInContextMenus())
            text += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selected = hasSelectedText();
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Undo"), QKeySequence::Undo, isUndoAvailable(),
        [this] { undo(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Redo"), QKeySequence::Redo, isRedoAvailable(),
        [this] { redo(); });
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"), QKeySequence::Cut, selected, [this] { cut(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Paste"), QKeySequence::Paste,
        !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "Delete"), QKeySequence::UnknownKey, selected,
        [this] { del(); });
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QLineEdit", "Select All"), QKeySequence::SelectAll,
        !text_.isEmpty() && selectionLength() != text_.size(), [this] { selectAll(); });
    return menu;
}

// ---- Focus -------------------------------------------------------------------------------

void TEditField::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    caretShown_ = true;
    RestartBlink();
    update();
    QWidget::focusInEvent(event);
}

void TEditField::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) deselect();
    caretShown_ = false;
    StopBlink();
    update();
    QWidget::focusOutEvent(event);
}

void TEditField::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            narrowest_ = 0;
            TextChangedFrom(0);
            update();
            break;
        case QEvent::ActivationChange:
        case QEvent::EnabledChange:
        case QEvent::PaletteChange:
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

// ---- Input methods ------------------------------------------------------------------------

void TEditField::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const bool replaces = event->replacementLength() > 0;
    const bool composing = event->preeditString() != preedit_;
    if (!commit.isEmpty() || replaces || (composing && hasSelectedText())) {
        if (replaces) {
            const qsizetype from =
                std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
            const qsizetype to =
                std::clamp<qsizetype>(from + event->replacementLength(), from, text_.size());
            separate_ = true;
            Edit(from, to, commit, EditKind::Other);
        } else {
            separate_ = true;
            ReplaceSelection(commit, EditKind::Other);
        }
        separate_ = true;
    }
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    caretHiddenByInput_ = false;
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
            caretHiddenByInput_ = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                preeditFormats_.append({attribute.start, attribute.length, format});
        } else if (attribute.type == QInputMethodEvent::Selection && preedit_.isEmpty()) {
            const qsizetype from = std::clamp<qsizetype>(attribute.start, 0, text_.size());
            const qsizetype to = std::clamp<qsizetype>(
                qsizetype(attribute.start) + attribute.length, 0, text_.size());
            MoveCursor(from, false);
            MoveCursor(to, true);
        }
    }
    if (preedit_.isEmpty()) preeditCursor_ = 0;
    changedFrom_ = std::min(changedFrom_, cursor_);
    layoutDirty_ = true;
    RestartBlink();
    update();
    event->accept();
}

QVariant TEditField::inputMethodQuery(Qt::InputMethodQuery query) const {
    // An input method is given the text around the caret, not a whole megabyte on every key.
    const qsizetype from = std::max<qsizetype>(0, cursor_ - kSurrounding);
    const qsizetype to = std::min(text_.size(), cursor_ + kSurrounding);
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImCursorRectangle:
            return cursorRect();
        case Qt::ImAnchorRectangle: {
            const qsizetype anchor = anchor_;
            if (anchor == cursor_) return cursorRect();
            const QRect character =
                CharacterRect(static_cast<int>(std::min(anchor, text_.size() - 1)));
            return character.isEmpty() ? cursorRect() : character;
        }
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(cursor_ - from);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp(anchor_, from, to) - from);
        case Qt::ImAbsolutePosition:
            return static_cast<int>(cursor_);
        case Qt::ImSurroundingText:
            return text_.mid(from, to - from);
        case Qt::ImTextBeforeCursor:
            return text_.mid(from, cursor_ - from);
        case Qt::ImTextAfterCursor:
            return text_.mid(cursor_, to - cursor_);
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImMaximumTextLength:
            return std::numeric_limits<int>::max();
        case Qt::ImReadOnly:
            return false;
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        default:
            return QWidget::inputMethodQuery(query);
    }
}

}  // namespace tsifromer
