/*
 * Presents a TEditField to assistive technology through Qt's accessibility interfaces. The
 * installed factory wraps a field in an adapter that keeps no text, caret or selection of its own:
 * it asks the field at each call, so its answers follow the field's current state. Changes to the
 * text go through EditRange and so count as the user's edits, undoable and announced. Rectangles
 * and points are converted between the field's coordinates and the screen's pixels on the way.
 * Searches for a character, word or sentence run over a short copied piece of the text, and the
 * offsets found are shifted back to the whole text.
 */
#include "ui/qt/EditFieldAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <utility>

#include "ui/qt/EditField.h"
#include "ui/qt/ScreenPixels.h"

namespace tsifromer {

namespace {

// Characters, words and sentences are looked for around the offset only: a screen reader asks at
// every move of the caret, and the whole of a long text is not read for that.
constexpr int kNeighbourhood = 4096;

// A piece of the text, for Qt's own boundary search over it.
class TTextPiece : public QAccessibleTextInterface {
  public:
    // Only the text and its length matter here: Qt's default searches read these two, and the
    // other overrides are there because the interface declares them pure virtual.
    explicit TTextPiece(QString text) : text_(std::move(text)) {}

    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(text_.size()); }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

  private:
    QString text_;
};

class TEditFieldAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
  public:
    explicit TEditFieldAccessible(TEditField* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    TEditField* Field() const { return static_cast<TEditField*>(widget()); }

    // Where the field is drawn, in the screen's own pixels, at every scale.
    QRect rect() const override { return DrawnOnScreen(*Field(), QAccessibleWidget::rect()); }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) return Field()->text();
        return QAccessibleWidget::text(which);
    }

    // A new value replaces the range from 0 to the text's length as one user edit, so it can be
    // undone, whereas the field's own setText would drop the undo history.
    void setText(QAccessible::Text which, const QString& text) override {
        if (which != QAccessible::Value) {
            QAccessibleWidget::setText(which, text);
            return;
        }
        Field()->EditRange(0, static_cast<int>(Field()->TextLength()), text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // The caller casts the void pointer straight to the interface asked for. With several bases
    // these lie at different addresses, so each case must cast to its own base before the pointer
    // loses its type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The field has at most one selection, index 0; any other index, or no selection, reports
        // the empty range 0 to 0.
        if (index != 0 || !Field()->hasSelectedText()) return;
        *start = Field()->selectionStart();
        *end = Field()->selectionEnd();
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    // Replaces the current selection instead of adding a second one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Field()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        // The interface gives an end and the field wants a length: 5 to 9 becomes start 5, length
        // 4.
        if (index == 0) Field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        const QStringView all = Field()->TextView();
        // Out-of-range requests are cut to the text, and the end is never before the start: in a
        // text of 10 characters, 5 to 100 gives the last five and 8 to 3 gives an empty string.
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start).toString();
    }
    int characterCount() const override { return static_cast<int>(Field()->TextLength()); }
    QRect characterRect(int offset) const override {
        const QRect local = Field()->CharacterRect(offset);
        // A character outside the shown part has no place on the screen, so it gets a null
        // rectangle and not a mapped position.
        if (local.isEmpty()) return QRect();
        return DrawnOnScreen(*Field(), QRect(Field()->mapToGlobal(local.topLeft()), local.size()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Field()->mapFromGlobal(FromDrawnOnScreen(*Field(), point));
        if (!Field()->rect().contains(local)) return -1;
        // The character under the point: the nearest caret position is after it when the point
        // is on its right half.
        const int nearest = Field()->cursorPositionAt(local);
        // If character 4 covers x 40 to 49, a point at 47 is nearest to position 5, and the check
        // of character 4 brings the answer back to 4. At 42 the nearest position is 4 already, and
        // character 3 does not contain the point.
        if (nearest > 0) {
            const QRect before = Field()->CharacterRect(nearest - 1);
            if (!before.isEmpty() && local.x() >= before.left() && local.x() <= before.right())
                return nearest - 1;
        }
        return nearest;
    }
    // Works by moving the caret, to the end first and then to the start, where it stays; the
    // caller's earlier caret position is not kept.
    void scrollToSubstring(int start, int end) override {
        Field()->setCursorPosition(end);
        Field()->setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return InPiece(&QAccessibleTextInterface::textBeforeOffset, offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return InPiece(&QAccessibleTextInterface::textAfterOffset, offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return InPiece(&QAccessibleTextInterface::textAtOffset, offset, type, start, end);
    }

    // The editable text interface: edits as the user's.
    void deleteText(int start, int end) override { Field()->EditRange(start, end, QString()); }
    void insertText(int offset, const QString& text) override {
        // An empty range removes nothing, so the replacement is a pure insertion.
        Field()->EditRange(offset, offset, text);
    }
    void replaceText(int start, int end, const QString& text) override {
        Field()->EditRange(start, end, text);
    }

  private:
    using Search = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                         int*) const;
    QString InPiece(Search search, int offset, QAccessible::TextBoundaryType type, int* start,
                    int* end) const;
};

QString TEditFieldAccessible::InPiece(Search search, int offset, QAccessible::TextBoundaryType type,
                                      int* start, int* end) const {
    const QStringView all = Field()->TextView();
    const int size = static_cast<int>(all.size());
    // A line, a paragraph or no boundary at all is the whole of a one-line field.
    const bool local = type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
                       type == QAccessible::SentenceBoundary;
    // For offset 10000 in a text of a million characters the piece is 5904 to 14096, and the
    // search is asked about offset 4096 within it. Near either end of the text the piece is
    // shorter.
    const int from = local ? std::clamp(offset - kNeighbourhood, 0, size) : 0;
    const int to = local ? std::clamp(offset + kNeighbourhood, from, size) : size;
    const TTextPiece piece(all.mid(from, to - from).toString());
    // The member pointer calls virtually, and TTextPiece leaves these searches to Qt's default.
    // Called on this adapter, it would reach the override that led here and recurse without end.
    const QString found = (piece.*search)(offset - from, type, start, end);
    // A negative offset means nothing was found and must stay negative; others move from the piece
    // to the whole text, so 4090 becomes 9994 when the piece starts at 5904.
    if (*start >= 0) *start += from;
    if (*end >= 0) *end += from;
    return found;
}

// Goes by the object's type and ignores the class name, so subclasses of the field are served too.
// A null result lets Qt try its other factories; a returned interface belongs to Qt.
QAccessibleInterface* EditFieldInterface(const QString&, QObject* object) {
    if (auto* field = qobject_cast<TEditField*>(object)) return new TEditFieldAccessible(field);
    return nullptr;
}

}  // namespace

void InstallEditFieldAccessibility() {
    // The initializer of a local static runs once, so repeated calls install the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(&EditFieldInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace tsifromer
