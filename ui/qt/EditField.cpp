/*
 * Draws a one-line text field and turns keys, mouse, drops, clipboard and input-method events into
 * calls on edit_, which holds the text, caret and anchor. edit_ reports back through its observer
 * to Changed, which tells assistive technology and the input method, lays the line out again,
 * schedules a repaint and then emits the signals. Relayout measures the field and hands edit_ the
 * Window to lay out, which holds one part of the text plus the composition. Painting, hit testing
 * and caret geometry read that last layout, so it must be renewed after a change of text, font,
 * size or composition.
 */
#include "ui/qt/EditField.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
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
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ui/qt/EditFieldAccessibility.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tsifromer {

namespace {

// The line edit's margins around its text, which the field keeps so as to look the same.
constexpr int kHorizontalMargin = 2;
// Used by the size hints alone: Place centres the line vertically and does not apply it.
constexpr int kVerticalMargin = 1;
// The text around the caret that an input method is given.
constexpr qsizetype kSurrounding = 1024;
// A text this long (UTF-16 units) holds enough memory that giving it back is worth a call.
constexpr qsizetype kLargeText = 1 << 16;

// The two View functions copy nothing, so the characters they point to must outlive the result.
// Copy is the one that makes a text of its own.
std::u16string_view View(QStringView text) {
    return std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()));
}

QStringView View(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string Copy(QStringView text) {
    return std::u16string(View(text));
}

// Characters the line edit shows as blanks, so that no font draws a box for them.
QChar DisplayedChar(QChar c) {
    // The replacement is one character for one, which keeps layout positions equal to text
    // positions. Tab (0x09) is let through.
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter)
        return QChar(0x20);
    return c;
}

// A key that types its text, as in Qt's own fields: formatting characters (joiners, direction
// marks) too, nothing with Ctrl alone, AltGr's characters yes.
bool AcceptableInput(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    // Tested before the modifiers, so a joiner or direction mark is typed even when its key
    // combination holds Ctrl.
    if (c.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The comparison is exact: Ctrl or Ctrl+Shift alone type nothing, but Ctrl+Alt passes, which
    // is how AltGr may be reported.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse) return true;
    // A character beyond the 16-bit range arrives as two surrogates, and the first half alone does
    // not count as printable, so the pair is checked as a whole.
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

// The key as the line edit's bindings name it.
std::optional<EditKey> BoundKey(int key) {
    switch (key) {
        case Qt::Key_Left:
            return EditKey::Left;
        case Qt::Key_Right:
            return EditKey::Right;
        case Qt::Key_Home:
            return EditKey::Home;
        case Qt::Key_End:
            return EditKey::End;
        case Qt::Key_Backspace:
            return EditKey::Backspace;
        case Qt::Key_Delete:
            return EditKey::Delete;
        case Qt::Key_Insert:
            return EditKey::Insert;
        case Qt::Key_A:
            return EditKey::A;
        case Qt::Key_K:
            return EditKey::K;
        case Qt::Key_U:
            return EditKey::U;
        case Qt::Key_C:
            return EditKey::C;
        case Qt::Key_V:
            return EditKey::V;
        case Qt::Key_X:
            return EditKey::X;
        case Qt::Key_Y:
            return EditKey::Y;
        case Qt::Key_Z:
            return EditKey::Z;
        // The dedicated Copy, Cut and Paste keys share their bindings with F16, F20 and F18.
        case Qt::Key_Copy:
        case Qt::Key_F16:
            return EditKey::CopyKey;
        case Qt::Key_Cut:
        case Qt::Key_F20:
            return EditKey::CutKey;
        case Qt::Key_Paste:
        case Qt::Key_F18:
            return EditKey::PasteKey;
        default:
            return std::nullopt;
    }
}

// Translates Qt's key and modifiers into the binding table's own terms. The keypad bit is dropped,
// so keypad arrows act like the others.
std::optional<EditAction> BoundAction(const QKeyEvent* event) {
    const std::optional<EditKey> key = BoundKey(event->key());
    if (!key) return std::nullopt;
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    // With a further modifier held, such as Meta, no binding applies. Ignoring the extra modifier
    // instead would make Meta+C copy.
    if (held & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return std::nullopt;
    unsigned modifiers = kNoModifier;
    if (held & Qt::ShiftModifier) modifiers |= kShift;
    if (held & Qt::ControlModifier) modifiers |= kCtrl;
    if (held & Qt::AltModifier) modifiers |= kAlt;
    return FindBinding(X11LineEditBindings(), *key, modifiers);
}

// Lets edit_ reach the system clipboard without knowing Qt. It holds no state, so callers make one
// on the stack for a single action.
class Clipboard final : public EditClipboard {
  public:
    std::u16string Text() const override { return Copy(QGuiApplication::clipboard()->text()); }
    void SetText(std::u16string_view text) override {
        QGuiApplication::clipboard()->setText(View(text).toString());
    }
};

}  // namespace

// The shown part: the text's characters [start, end) with the input method's composition at
// the caret, as one line of the field's font.
class TEditField::Window final : public LineLayout {
  public:
    explicit Window(const TEditField& field) : field_(field) {}

    // Builds the shown string, lays it out as one line and stores its measures. The other methods
    // answer from this result until the next call, so they are meaningful only after it.
    void LayOut(std::size_t start, std::size_t end) override {
        const std::u16string& text = field_.edit_.Text();
        const QString& preedit = field_.preedit_;
        const std::size_t cursor = field_.edit_.Cursor();
        start_ = static_cast<qsizetype>(start);
        end_ = static_cast<qsizetype>(end);
        // -1 means no composition. 0 is a real place, the very start of the part, hence the signed
        // type.
        preeditAt_ = -1;
        QString shown;
        shown.reserve(end_ - start_ + preedit.size());
        for (std::size_t i = start; i < end; ++i) {
            // The composition goes in before the character at the caret; edit_'s text itself never
            // contains it.
            if (i == cursor && !preedit.isEmpty()) {
                preeditAt_ = shown.size();
                shown += preedit;
            }
            shown += DisplayedChar(QChar(text[i]));
        }
        // The loop does not reach a caret that stands at the end of the part or outside it, so the
        // composition is then put last.
        if (!preedit.isEmpty() && preeditAt_ < 0) {
            preeditAt_ = shown.size();
            shown += preedit;
        }
        preeditLength_ = preedit.size();

        QTextOption option;
        option.setTextDirection(field_.layoutDirection());
        // Without this flag the natural width would leave out spaces at the end, and a field
        // ending in typed spaces would be measured too short.
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        layout_.setFont(field_.font());
        layout_.setCacheEnabled(true);
        layout_.setText(shown);
        QList<QTextLayout::FormatRange> formats = field_.preeditFormats_;
        // The input method counts its formats from the start of the composition; the layout counts
        // from the start of the part.
        for (QTextLayout::FormatRange& range : formats) range.start += static_cast<int>(preeditAt_);
        layout_.setFormats(formats);
        layout_.beginLayout();
        QTextLine line = layout_.createLine();
        layout_.endLayout();
        ascent_ = qRound(line.ascent());
        naturalWidth_ = line.naturalTextWidth();
        // The line is as tall as the font or the tallest of what the part holds, as the line
        // edit measured it over its whole text.
        const QFontMetrics metrics = field_.fontMetrics();
        height_ = std::max(metrics.height(), metrics.boundingRect(shown).height());
    }
    double XOf(std::size_t position) const override {
        return Line().cursorToX(static_cast<int>(LayoutPosition(position)));
    }
    // preeditCursor_ is counted within the composition, so it is added to the layout position
    // where the composition begins.
    double CaretX() const override {
        return Line().cursorToX(
            static_cast<int>(LayoutPosition(field_.edit_.Cursor()) + field_.preeditCursor_));
    }
    double NaturalWidth() const override { return naturalWidth_; }

    // Maps a text position to a layout position, clamped to the part and moved past the
    // composition. With the part [10, 20) and 3 composed characters at caret 15, position 15 gives
    // 5, in front of the composition, and 16 gives 6 + 3 = 9.
    qsizetype LayoutPosition(std::size_t position) const {
        const qsizetype inPart =
            std::clamp(static_cast<qsizetype>(position), start_, end_) - start_;
        return preeditAt_ >= 0 && inPart > preeditAt_ ? inPart + preeditLength_ : inPart;
    }
    // The reverse of LayoutPosition. A place inside the composition has no text position of its
    // own and falls back to the caret: in the same example layout position 7 gives max(5, 4) = 5,
    // so text position 15, while 9 gives 16.
    qsizetype TextPosition(qsizetype layoutPosition) const {
        qsizetype p = layoutPosition;
        if (preeditAt_ >= 0 && p > preeditAt_) p = std::max(preeditAt_, p - preeditLength_);
        return start_ + p;
    }
    // The end is excluded: the position after the last shown character has no character to
    // measure.
    bool Holds(qsizetype position) const { return position >= start_ && position < end_; }
    QTextLine Line() const { return layout_.lineAt(0); }
    const QTextLayout& Layout() const { return layout_; }
    int Ascent() const { return ascent_; }
    int Height() const { return height_; }

  private:
    const TEditField& field_;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
    qsizetype preeditAt_ = -1;  // where the composition stands in the layout's characters
    qsizetype preeditLength_ = 0;
    QTextLayout layout_;
    int ascent_ = 0;
    int height_ = 0;
    qreal naturalWidth_ = 0;
};

// Window keeps a reference to the field and reads it only when laying out, so it can be made
// before the body runs. The observer is set before the first Relayout, which gives the geometry
// methods a line to read even for an empty text.
TEditField::TEditField(QWidget* parent)
    : QWidget(parent), window_(std::make_unique<Window>(*this)) {
    InstallEditFieldAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setCursor(Qt::IBeamCursor);
    // Moves are therefore delivered with no button down too, which mouseMoveEvent has to filter
    // out.
    setMouseTracking(true);
    setAcceptDrops(true);
    edit_.SetObserver([this](const EditNotice& notice) { Changed(notice); });
    Relayout();
}

// The observer captures this, so it is taken off before the members go and no late notice can
// reach a half-destroyed field.
TEditField::~TEditField() {
    edit_.SetObserver(nullptr);
}

// ---- The text and the selection ---------------------------------------------------------

QString TEditField::text() const {
    return TextView().toString();
}

// The view points into edit_'s own text and is valid only until the next edit. text() makes the
// lasting copy.
QStringView TEditField::TextView() const {
    return View(std::u16string_view(edit_.Text()));
}

void TEditField::setText(const QString& text) {
    Replace(Copy(text));
}

// Takes the whole text by value so that it can be moved into edit_. The composition is dropped
// first, because the edit brings on Changed, whose Relayout would otherwise lay the old
// composition out beside the new text.
void TEditField::Replace(std::u16string text) {
    const qsizetype oldSize = TextLength();
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        preeditFormats_.clear();
        if (hasFocus()) QGuiApplication::inputMethod()->reset();
    }
    // The old text is kept only for assistive technology, which is told what it was.
    edit_.Replace(std::move(text), QAccessible::isActive());
#if defined(__GLIBC__)
    // The long text's memory is given back to the system at once.
    if (oldSize > kLargeText && TextLength() < oldSize / 2) malloc_trim(0);
#else
    (void)oldSize;
#endif
}

// Only the tail is passed on, so the cost of converting and copying the existing text is avoided
// here.
void TEditField::AppendAsReplacement(QStringView tail) {
    edit_.Append(View(tail), QAccessible::isActive());
}

void TEditField::setCursorPosition(int position) {
    // A negative int would turn into a huge unsigned position, so it is raised to 0 first.
    edit_.MoveCursor(static_cast<std::size_t>(std::max(position, 0)), false);
}

QString TEditField::selectedText() const {
    return View(edit_.SelectedText()).toString();
}

int TEditField::selectionStart() const {
    // Without a selection the answer is -1, so that it cannot be confused with a selection
    // starting at 0. selectionLength gives 0 in that case.
    return hasSelectedText() ? static_cast<int>(edit_.SelectionStart()) : -1;
}

int TEditField::selectionEnd() const {
    return hasSelectedText() ? static_cast<int>(edit_.SelectionEnd()) : -1;
}

int TEditField::selectionLength() const {
    return static_cast<int>(edit_.SelectionEnd() - edit_.SelectionStart());
}

void TEditField::setSelection(int start, int length) {
    const qsizetype from = std::clamp<qsizetype>(start, 0, TextLength());
    // The sum is made in qsizetype so that a large start and length cannot overflow int. A
    // negative length reaches backwards: start 5 and length -3 hand over 5 and 2.
    const qsizetype to = std::clamp<qsizetype>(qsizetype(start) + length, 0, TextLength());
    edit_.SetSelection(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

// ---- Edits ----------------------------------------------------------------------------

void TEditField::insert(const QString& text) {
    edit_.Insert(View(QStringView(text)));
}

void TEditField::EditRange(int start, int end, const QString& text) {
    edit_.EditRange(static_cast<std::size_t>(std::max(start, 0)),
                    static_cast<std::size_t>(std::max(end, 0)), View(QStringView(text)));
}

void TEditField::cut() {
    Clipboard clipboard;
    edit_.Perform(EditAction::Cut, clipboard);
}

void TEditField::copy() const {
    // With nothing selected the clipboard keeps what it had, instead of being emptied.
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TEditField::paste() {
    PasteFrom(QClipboard::Clipboard);
}

void TEditField::PasteFrom(int mode) {
    // Read in place: a pasted megabyte is not copied once more on its way in.
    const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Mode(mode));
    // The view points into pasted, so that string has to stay alive until Insert returns.
    edit_.Insert(View(QStringView(pasted)));
}

// ---- What a change tells ------------------------------------------------------------------

void TEditField::Changed(const EditNotice& notice) {
    const qsizetype cursor = cursorPosition();
    if (QAccessible::isActive()) {
        if (notice.replaced) {
            // Every replacement is announced, an unchanged text included: a screen reader
            // speaks each result once.
            const QString old =
                notice.changes.empty()
                    ? text()
                    : View(std::u16string_view(notice.changes[0].removed)).toString();
            // The kind of event follows the sizes: empty to "12" is an insertion, "12" to empty a
            // removal, "12" to "144" an update. Empty to empty lands here as well, as an insertion
            // of nothing, so it is still announced.
            if (notice.oldSize == 0) {
                QAccessibleTextInsertEvent event(this, 0, text());
                event.setCursorPosition(static_cast<int>(cursor));
                QAccessible::updateAccessibility(&event);
            } else if (edit_.Size() == 0) {
                QAccessibleTextRemoveEvent event(this, 0, old);
                event.setCursorPosition(0);
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleTextUpdateEvent event(this, 0, old, text());
                event.setCursorPosition(static_cast<int>(cursor));
                QAccessible::updateAccessibility(&event);
            }
        } else {
            for (const TextChange& change : notice.changes) {
                const int at = static_cast<int>(change.at);
                // A change that both removes and inserts is told as two events, the removal first.
                if (!change.removed.empty()) {
                    QAccessibleTextRemoveEvent event(
                        this, at, View(std::u16string_view(change.removed)).toString());
                    event.setCursorPosition(at);
                    QAccessible::updateAccessibility(&event);
                }
                if (change.inserted > 0) {
                    // The inserted characters are read from the present text, so the notice needs
                    // to carry just their count; removed ones can no longer be read there.
                    QAccessibleTextInsertEvent event(
                        this, at,
                        TextView().mid(at, static_cast<qsizetype>(change.inserted)).toString());
                    event.setCursorPosition(static_cast<int>(cursor));
                    QAccessible::updateAccessibility(&event);
                }
            }
            // The text events already carry the caret, so a separate caret event is sent only for
            // a pure move or when a selection stands.
            if (!notice.TextChanged() || hasSelectedText()) AnnounceCursor(notice);
        }
    }
    // The input method serves the focused widget, so a field changed without the focus keeps quiet
    // towards it.
    if ((notice.TextChanged() || notice.oldCursor != edit_.Cursor() ||
         notice.oldAnchor != edit_.Anchor()) &&
        hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    // Has to come before RestartBlink, whose caret rectangle is taken from the layout.
    Relayout();
    RestartBlink();
    update();

    if (notice.TextChanged()) emit textChanged();
    // A replacement from the program gives textChanged alone unless the notice is marked as
    // edited.
    if (notice.TextChanged() && notice.edited) emit textEdited();
    if (notice.oldCursor != edit_.Cursor())
        emit cursorPositionChanged(static_cast<int>(notice.oldCursor), cursorPosition());
    const bool hadSelection = notice.oldCursor != notice.oldAnchor;
    // A bare caret moving from 3 to 5 had no selection before or after, so nothing is emitted.
    // Anchor 2 with caret 5 collapsing to 5 and 5 is a selection that went away, and is.
    if ((hadSelection || hasSelectedText()) &&
        (notice.oldCursor != edit_.Cursor() || notice.oldAnchor != edit_.Anchor()))
        emit selectionChanged();
}

void TEditField::AnnounceCursor(const EditNotice& notice) {
    // The same test as for selectionChanged. A selection event carries the caret too, so the plain
    // caret event is the alternative and not an addition.
    const bool selectionMoved =
        (notice.oldCursor != notice.oldAnchor || hasSelectedText()) &&
        (notice.oldCursor != edit_.Cursor() || notice.oldAnchor != edit_.Anchor());
    if (selectionMoved) {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
        event.setCursorPosition(cursorPosition());
        QAccessible::updateAccessibility(&event);
    } else if (notice.oldCursor != edit_.Cursor()) {
        QAccessibleTextCursorEvent event(this, cursorPosition());
        QAccessible::updateAccessibility(&event);
    }
}

// ---- The shown part -----------------------------------------------------------------------

LineMetrics TEditField::Metrics() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QFontMetrics metrics = fontMetrics();
    LineMetrics line;
    line.fieldWidth = width();
    line.lineWidth = contents.width() - 2 * kHorizontalMargin;
    line.reach = static_cast<std::size_t>(reach_);
    // Fonts state an overhang as a negative bearing: -3 becomes 3 units of room, while a positive
    // bearing needs none and becomes 0.
    line.leftBearing = std::max(0, -metrics.minLeftBearing());
    line.rightBearing = std::max(0, -metrics.minRightBearing());
    return line;
}

// Works out how many characters could be needed around the caret and lets edit_ bring the shown
// part up to date. Called after each change to the text, size, font or composition.
void TEditField::Relayout() {
    const QFontMetricsF metrics(font());
    qreal narrowest = metrics.averageCharWidth();
    // The average width alone would underestimate how many thin characters fit, so some typically
    // narrow ones are measured as well.
    for (const QChar c : QStringLiteral(" .,:;'!|il1"))
        narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
    // Keeps the division below sound for a font that reports a zero or tiny width.
    narrowest = std::max<qreal>(narrowest, 1.0);
    const QScreen* shownOn = screen();
    const int screenWidth = shownOn != nullptr ? shownOn->geometry().width() : 1920;
    // The reach covers a screen plus the field at the narrowest width: (1920 + 300) / 4 = 555,
    // plus 16 spare, gives 571 characters. It depends on the widths and the font, not on the
    // length of the text.
    reach_ = static_cast<qsizetype>(std::ceil((screenWidth + width()) / narrowest)) + 16;
    edit_.UpdateView(*window_, Metrics());
}

void TEditField::resizeEvent(QResizeEvent* event) {
    Relayout();
    QWidget::resizeEvent(event);
}

void TEditField::showEvent(QShowEvent* event) {
    // Polished now: the style's font and margins are the final ones.
    edit_.InvalidateView(0);
    Relayout();
    QWidget::showEvent(event);
}

// The one description of the frame. Painting, placement and size hints all start from it, so that
// the style gives them matching margins.
void TEditField::initStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

// Finds where the laid-out line stands in the widget, for painting and for hit testing alike. It
// uses the height, ascent and scroll of the last layout, so it is right only after Relayout.
TEditField::Placement TEditField::Place() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    Placement placement;
    placement.contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QRect& r = placement.contents;
    // Centres the line, with an odd pixel going above it: contents at y 2, 20 high, and a line of
    // 15 give 2 + 6 / 2 = 5.
    const int top = r.y() + (r.height() - window_->Height() + 1) / 2;
    placement.line =
        QRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, window_->Height());
    // The baseline stays where the font puts it, whatever the text's scripts do to the line.
    placement.origin = placement.line.topLeft() -
                       QPoint(edit_.Shown().scroll, window_->Ascent() - fontMetrics().ascent());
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
    const Window& window = *window_;
    // Set after the panel is drawn, so the frame is painted whole and the text cannot run over it.
    painter.setClipRect(placement.contents);
    painter.setPen(colours.text().color());

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        // Both ends are clamped to the shown part. A selection that lies wholly outside it comes
        // out empty and is skipped below.
        const qsizetype from = window.LayoutPosition(edit_.SelectionStart());
        const qsizetype to = window.LayoutPosition(edit_.SelectionEnd());
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(from);
            range.length = static_cast<int>(to - from);
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    window.Layout().draw(&painter, placement.origin, selections, placement.contents);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel);
    // Three separate conditions: the field has the focus, the blink is in its visible phase, and
    // the input method has not asked for the caret to be hidden.
    if (caretShown_ && caretOn_ && !caretHiddenByInput_) {
        window.Layout().drawCursor(
            &painter, placement.origin,
            static_cast<int>(window.LayoutPosition(edit_.Cursor()) + preeditCursor_), caretWidth);
    }
    // The drop caret shows where dragged text would land. It does not blink and needs no focus; -1
    // means there is no drag over the field.
    if (dropCaret_ >= 0) {
        window.Layout().drawCursor(
            &painter, placement.origin,
            static_cast<int>(window.LayoutPosition(static_cast<std::size_t>(dropCaret_))),
            caretWidth);
    }
}

// Wider than the caret itself, so that repainting it also covers its edges: with x at 40 and a
// caret 1 wide, it spans 35 to 45. The blink and the input method both use it.
QRect TEditField::cursorRect() const {
    const Placement placement = Place();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel);
    const int x = qRound(window_->CaretX());
    return QRect(x - 5, 0, caretWidth + 9, qRound(window_->Line().height()) + 1)
        .translated(placement.origin.toPoint());
}

int TEditField::cursorPositionAt(const QPoint& point) const {
    const Placement placement = Place();
    // The origin already includes the scroll, so this is the distance from the start of the
    // laid-out part: a point at 50 with the origin at -30 gives 80.
    const qreal x = point.x() - placement.origin.x();
    return static_cast<int>(
        window_->TextPosition(window_->Line().xToCursor(x, QTextLine::CursorBetweenCharacters)));
}

QRect TEditField::CharacterRect(int position) const {
    // A character outside the laid-out part has no place on the screen, and callers get an empty
    // rectangle to test for.
    if (position < 0 || !window_->Holds(position)) return QRect();
    const Placement placement = Place();
    const qreal left = window_->XOf(static_cast<std::size_t>(position));
    // Measures up to the next grapheme, so a letter with combining marks counts as one. In
    // right-to-left text this edge lies to the left, hence min and abs: 40 and 32 give a box at
    // 32, 8 wide.
    const qreal right = window_->XOf(edit_.NextGrapheme(static_cast<std::size_t>(position)));
    return QRectF(std::min(left, right), 0, std::abs(right - left), window_->Line().height())
        .translated(placement.origin)
        .toAlignedRect();
}

QSize TEditField::sizeHint() const {
    // The style may still change the font before the first show, so it is applied before
    // measuring.
    ensurePolished();
    const QFontMetrics metrics(font());
    // Room for 17 letters x and a text height of at least 14: with x 7 wide and a font 12 high,
    // the contents are 123 by 16 before the style adds its frame.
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
    // Room for one character of the font's greatest width, so the field can shrink a long way but
    // never below a readable character.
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
    // A period of 1000 ms toggles every 500. A period of 0 or 1 would halve to a timer of 0 that
    // fires without pause, so the caret is left steady instead.
    if (period >= 2)
        blink_.start(period / 2, this);
    else
        blink_.stop();
    UpdateCaret();
}

void TEditField::StopBlink() {
    blink_.stop();
    // Leaves the visible phase behind for the next focus; caretShown_ is what keeps the caret
    // hidden meanwhile.
    caretOn_ = true;
}

void TEditField::UpdateCaret() {
    update(cursorRect());
}

void TEditField::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        UpdateCaret();
    } else if (event->timerId() == tripleClick_.timerId()) {
        // The basic timer repeats, so it is stopped at its first tick. From then on a press counts
        // as a single click again.
        tripleClick_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

// ---- Keys ---------------------------------------------------------------------------------

bool TEditField::HandleKey(QKeyEvent* event) {
    if (const std::optional<EditAction> action = BoundAction(event)) {
        // Paste goes round the Clipboard adapter, whose Text would copy the pasted text once more.
        if (*action == EditAction::Paste) {
            paste();
        } else {
            Clipboard clipboard;
            edit_.Perform(*action, clipboard);
        }
        return true;
    }
    if (AcceptableInput(event)) {
        edit_.Type(View(QStringView(event->text())));
        return true;
    }
    return false;
}

// Answers before the key press whether the field would want the key, without acting on it.
bool TEditField::IsEditingKey(QKeyEvent* event) const {
    if (BoundAction(event)) return true;
    // Typed characters, plain or with Shift; Alt and Ctrl with a letter stay the window's.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
    // Qt numbers its character keys below Key_Escape and its function keys from there up, so
    // Escape, Tab and Enter are not claimed and stay free for the window's shortcuts.
    return event->key() < Qt::Key_Escape;
}

void TEditField::OfferPrimarySelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // With nothing selected the primary selection is left alone, so moving the caret does not
    // discard what was selected last.
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TEditField::keyPressEvent(QKeyEvent* event) {
    RestartBlink();
    if (!HandleKey(event)) {
        // An ignored key goes on to the parent widget, which is how Enter or Escape reach the
        // window.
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
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering the shortcut.
        if (IsEditingKey(key)) key->accept();
    }
    return QWidget::event(event);
}

// ---- The mouse: a press places the caret, a drag selects, wherever it starts ----------------

void TEditField::mousePressEvent(QMouseEvent* event) {
    // The right button leaves caret and selection as they are, so the context menu can act on what
    // is selected.
    if (event->button() == Qt::RightButton) return;
    const QPoint at = event->position().toPoint();
    RestartBlink();
    // The timer runs from a double click, so a press while it is active and close to the same spot
    // is the third click and selects everything.
    if (tripleClick_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        OfferPrimarySelection();
        return;
    }
    // Shift keeps the anchor and so extends the selection to the press. Other buttons come through
    // here as well, so a middle press has already placed the caret when its release pastes.
    const bool mark = (event->modifiers() & Qt::ShiftModifier) != 0;
    edit_.MoveCursor(static_cast<std::size_t>(cursorPositionAt(at)), mark);
}

void TEditField::mouseMoveEvent(QMouseEvent* event) {
    // A drag keeps the anchor set at the press and moves only the caret. A point beyond the text
    // gives its nearest shown position.
    if (!(event->buttons() & Qt::LeftButton)) return;
    edit_.MoveCursor(static_cast<std::size_t>(cursorPositionAt(event->position().toPoint())), true);
}

void TEditField::mouseReleaseEvent(QMouseEvent* event) {
    if (!QGuiApplication::clipboard()->supportsSelection()) return;
    if (event->button() == Qt::LeftButton) {
        OfferPrimarySelection();
    } else if (event->button() == Qt::MiddleButton) {
        // The selection is dropped before the insertion, so the pasted text goes in at the caret
        // and does not take the place of selected text.
        deselect();
        PasteFrom(QClipboard::Selection);
    }
}

void TEditField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    edit_.SelectWordAt(static_cast<std::size_t>(cursorPositionAt(event->position().toPoint())));
    OfferPrimarySelection();
    // Qt sends the second press as a double click and the third as a plain press, so the time and
    // place are kept here for mousePressEvent to compare.
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickAt_ = event->position().toPoint();
}

// ---- Text dropped from elsewhere ----------------------------------------------------------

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
    // Drag moves come in quick succession, so the field is repainted only when the drop position
    // differs.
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
    // Cleared before the drop is judged, so the drop caret disappears after a refused drop too.
    dropCaret_ = -1;
    update();
    const qsizetype at = DropPosition(event);
    if (at < 0) {
        event->ignore();
        return;
    }
    // Taken whole, line breaks included, as paste takes the clipboard's text.
    const QString dropped = event->mimeData()->text();
    // InsertAt gets a view into dropped, which therefore has to be a named string and not a
    // temporary.
    edit_.InsertAt(static_cast<std::size_t>(at), View(QStringView(dropped)));
    event->accept();
}

// ---- The context menu ---------------------------------------------------------------------

void TEditField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, so the menu cannot be deleted here; it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Builds a new menu on each call, with its entries enabled by the state at that moment; it does
// not follow later changes. It is a child of the field, and whoever shows it arranges for it to go
// sooner.
QMenu* TEditField::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const auto add = [&](const char* caption, QKeySequence::StandardKey key, bool enabled,
                         const auto& slot) {
        // Looked up in QLineEdit's context, so Qt's own translations of these captions apply.
        // QT_TRANSLATE_NOOP below only marks the strings.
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
    // UnknownKey gives an empty key sequence, so this entry shows no shortcut.
    add(QT_TRANSLATE_NOOP("QLineEdit", "Delete"), QKeySequence::UnknownKey, selected,
        [this] { edit_.RemoveSelection(); });
    menu->addSeparator();
    // Off for an empty text and when everything is selected already, as it would then do nothing.
    add(QT_TRANSLATE_NOOP("QLineEdit", "Select All"), QKeySequence::SelectAll,
        edit_.Size() != 0 && static_cast<std::size_t>(selectionLength()) != edit_.Size(),
        [this] { selectAll(); });
    return menu;
}

// ---- Focus -------------------------------------------------------------------------------

void TEditField::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Arriving by keyboard selects the whole text, unless a selection was kept from before, which
    // would be lost.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    // Must be set before RestartBlink, which does nothing while the caret is not shown.
    caretShown_ = true;
    RestartBlink();
    update();
    QWidget::focusInEvent(event);
}

void TEditField::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // The selection survives a switch to another window and the opening of a popup. Otherwise the
    // field's own context menu would find nothing to cut or copy.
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
            // These changes alter the measure of every character, so the view is invalidated from
            // position 0 and not just from the caret on. The second group alters colours at most,
            // and a repaint is enough.
            edit_.InvalidateView(0);
            Relayout();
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
    // An insertion is made even with an empty commit when a composition starts over a selection,
    // so that the selection is dealt with before composed text appears at the caret.
    if (!commit.isEmpty() || replaces || (composing && hasSelectedText())) {
        if (replaces) {
            // The replacement is counted from the caret: caret 10, start -3 and length 3 replace
            // [7, 10). Both ends are clamped, since the input method may know an older text.
            const qsizetype from = std::clamp<qsizetype>(
                cursorPosition() + event->replacementStart(), 0, TextLength());
            const qsizetype to =
                std::clamp<qsizetype>(from + event->replacementLength(), from, TextLength());
            edit_.EditRange(static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                            View(QStringView(commit)));
        } else {
            edit_.Insert(View(QStringView(commit)));
        }
    }
    preedit_ = event->preeditString();
    // The caret stands after the composition unless a Cursor attribute below says otherwise. A
    // length of 0 in that attribute hides it.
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
            const qsizetype from = std::clamp<qsizetype>(attribute.start, 0, TextLength());
            const qsizetype to = std::clamp<qsizetype>(
                qsizetype(attribute.start) + attribute.length, 0, TextLength());
            edit_.SetSelection(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
        }
    }
    // A Cursor attribute may have set an offset although the composition is empty; it would shift
    // the caret away from its true place.
    if (preedit_.isEmpty()) preeditCursor_ = 0;
    // The text before the caret is not touched by the composition, so the view is invalidated from
    // the caret on.
    edit_.InvalidateView(edit_.Cursor());
    Relayout();
    RestartBlink();
    update();
    event->accept();
}

QVariant TEditField::inputMethodQuery(Qt::InputMethodQuery query) const {
    // An input method is given the text around the caret, not a whole megabyte on every key.
    const QStringView text = TextView();
    const qsizetype cursor = cursorPosition();
    const qsizetype anchor = static_cast<qsizetype>(edit_.Anchor());
    // Cuts a window around the caret: in a text of 10000 with the caret at 5000, it is [3976,
    // 6024). The surrounding text and the relative positions below must use the same start, or the
    // input method would edit the wrong place.
    const qsizetype from = std::max<qsizetype>(0, cursor - kSurrounding);
    const qsizetype to = std::min(text.size(), cursor + kSurrounding);
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImCursorRectangle:
            return cursorRect();
        case Qt::ImAnchorRectangle: {
            if (anchor == cursor) return cursorRect();
            const QRect character =
                CharacterRect(static_cast<int>(std::min(anchor, text.size() - 1)));
            return character.isEmpty() ? cursorRect() : character;
        }
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(cursor - from);
        case Qt::ImAnchorPosition:
            // An anchor far outside the window is reported at its edge: with the window [3976,
            // 6024), anchor 0 becomes 0 and anchor 9000 becomes 2048.
            return static_cast<int>(std::clamp(anchor, from, to) - from);
        case Qt::ImAbsolutePosition:
            // The only position counted from the start of the whole text; the two above count from
            // the start of the window.
            return static_cast<int>(cursor);
        case Qt::ImSurroundingText:
            return text.mid(from, to - from).toString();
        case Qt::ImTextBeforeCursor:
            return text.mid(from, cursor - from).toString();
        case Qt::ImTextAfterCursor:
            return text.mid(cursor, to - cursor).toString();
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
