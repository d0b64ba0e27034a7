// A one-line text field for a text of any length: it keeps the whole text but lays out and
// draws only a window of it around the caret, so that a key, a repaint or the caret's blink
// costs the same with a megabyte as with a number.
#pragma once

#include <QBasicTimer>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <vector>

class QDrag;
class QMenu;
class QStyleOptionFrame;

namespace tsifromer {

// The field draws itself as the style draws a line edit, and for a text that its window holds
// whole (anything up to a screen's width and more) it draws exactly what the line edit drew.
// Its interface has the line edit's names, so code written against one reads the other.
//
// The window is the characters within a screen's width and the field's own, at the font's
// narrowest glyph, on either side of the caret; it is cut only where a grapheme cluster ends and
// next to a left-to-right character, so that what it shows is shaped and ordered as the whole
// text would be. It moves with the caret once the caret comes within that distance of its edge.
class TEditField : public QWidget {
    Q_OBJECT

  public:
    explicit TEditField(QWidget* parent = nullptr);
    ~TEditField() override;

    QString text() const { return text_; }
    // Replaces the whole text, the caret at its end. Not an edit: the undo history goes with
    // the old text, and the memory a long old text held is given back.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // As setText(text() + tail), the text growing where it is.
    void AppendAsReplacement(const QString& tail);

    int cursorPosition() const { return static_cast<int>(cursor_); }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return cursor_ != anchor_; }
    QString selectedText() const;
    // -1 without a selection.
    int selectionStart() const;
    int selectionEnd() const;
    int selectionLength() const;
    void setSelection(int start, int length);
    void selectAll();
    void deselect();

    // Edits, as the user's: each is undoable and announced by textEdited.
    void insert(const QString& text);
    void backspace();
    void del();
    void cut();
    void copy() const;
    void paste();
    void undo();
    void redo();
    bool isUndoAvailable() const { return !undo_.empty(); }
    bool isRedoAvailable() const { return !redo_.empty(); }
    // Replaces the characters [start, end) as the user would (assistive technology's edits).
    void EditRange(int start, int end, const QString& text);

    void cursorForward(bool mark);
    void cursorBackward(bool mark);
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);
    void home(bool mark);
    void end(bool mark);

    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, in Qt's own words (its catalogue's
    // "QLineEdit" texts). The caller owns the menu.
    QMenu* createStandardContextMenu();

    // Where the caret is drawn, in the field's coordinates.
    QRect cursorRect() const;
    // The character position nearest to a point of the field.
    int cursorPositionAt(const QPoint& point) const;
    // The rectangle of the character at the position, in the field's coordinates; empty for one
    // outside the laid-out window.
    QRect CharacterRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    void textChanged(const QString& text);
    // A change by the user, not by setText.
    void textEdited(const QString& text);
    void cursorPositionChanged(int oldPosition, int newPosition);
    void selectionChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void initStyleOption(QStyleOptionFrame* option) const;
    // Runs the drag of the selected text to its end and returns what the target did with it.
    // Tests stand in for the window system here.
    virtual Qt::DropAction ExecDrag(QDrag* drag);

  private:
    // The laid-out part of the text.
    struct Window;
    // Where the line stands in the field.
    struct Placement {
        QRect contents;  // the style's contents rectangle, which clips the text
        QRect line;      // the line's box
        QPointF origin;  // where the window's layout is drawn
    };
    // One replacement of characters; an undo step is the replacements of one user action.
    struct Change {
        qsizetype at;
        QString removed;
        QString inserted;
    };
    struct Step {
        std::vector<Change> changes;
        qsizetype cursorBefore, anchorBefore, cursorAfter, anchorAfter;
    };
    enum class EditKind { Typing, Other };

    // What follows a replacement of the whole text; the old text is needed only while assistive
    // technology listens.
    void Replaced(QString old, bool changed, qsizetype oldSize = -1);
    bool HandleKey(QKeyEvent* event);
    bool IsEditingKey(QKeyEvent* event) const;
    void MoveCursor(qsizetype position, bool mark);
    // Replaces [from, to) with the text as the user's edit.
    void Edit(qsizetype from, qsizetype to, const QString& inserted, EditKind kind);
    void ApplyStep(const Step& step, bool forward);
    void ReplaceSelection(const QString& text, EditKind kind);
    void TextChangedFrom(qsizetype position);
    void SelectWordAt(qsizetype position);
    void PasteFrom(int mode);
    // The selection, if any, becomes the X11 primary selection.
    void OfferPrimarySelection() const;
    // Whether the point is on a selected character (where a press starts a drag).
    bool OnSelection(const QPoint& point) const;
    void StartDrag();
    // Where a drop at the point would put the text; -1 for a drop that is refused.
    qsizetype DropPosition(const QDropEvent* event) const;

    qsizetype NextGrapheme(qsizetype position) const;
    qsizetype PreviousGrapheme(qsizetype position) const;
    bool AtGraphemeBoundary(qsizetype position) const;
    qsizetype NextWord(qsizetype position) const;
    qsizetype PreviousWord(qsizetype position) const;
    // Window edges: moved outwards to where the window may be cut.
    qsizetype CutBefore(qsizetype position) const;
    qsizetype CutAfter(qsizetype position) const;
    // How many characters of the narrowest glyph one screen and the field hold.
    qsizetype Reach() const;

    const Window& Shown() const;
    Placement Place() const;
    void UpdateScroll(const Window& window, int lineWidth) const;
    qreal XOf(const Window& window, qsizetype position) const;
    qsizetype LayoutPosition(const Window& window, qsizetype position) const;
    qsizetype TextPosition(const Window& window, qsizetype layoutPosition) const;

    void RestartBlink();
    void StopBlink();
    void UpdateCaret();
    void AnnounceCursor(qsizetype oldCursor, qsizetype oldAnchor);

    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;

    QString preedit_;
    int preeditCursor_ = 0;
    bool caretHiddenByInput_ = false;
    QList<QTextLayout::FormatRange> preeditFormats_;

    std::vector<Step> undo_;
    std::vector<Step> redo_;
    // The next edit starts a new undo step; typing, Backspace and Delete join the last one.
    bool separate_ = true;
    EditKind lastKind_ = EditKind::Other;

    mutable std::unique_ptr<Window> shown_;
    // The text changed from here on since the window was laid out.
    mutable qsizetype changedFrom_ = 0;
    mutable bool layoutDirty_ = true;
    mutable int hscroll_ = 0;
    mutable qreal narrowest_ = 0;

    QBasicTimer blink_;
    bool caretOn_ = true;
    bool caretShown_ = false;
    QBasicTimer tripleClick_;
    QPoint tripleClickAt_;

    // A press on the selection, which becomes a drag once the mouse moves far enough and a
    // click otherwise.
    bool dragPending_ = false;
    QPoint dragPressAt_;
    // While the field's own drag runs: the characters dragged, and whether they were dropped
    // on the field itself (which moved or copied them already).
    qsizetype draggedFrom_ = -1;
    qsizetype draggedTo_ = -1;
    bool droppedOnItself_ = false;
    // Where a drop would put the text while a drag is over the field; -1 otherwise.
    qsizetype dropCaret_ = -1;
};

}  // namespace tsifromer
