// A one-line text field for a text of any length, drawn over the line edit logic of ui/model/:
// it turns Qt's events into that logic's calls, lays out and draws the part of the text the
// logic says is shown, and tells assistive technology, the input method and its own signals of
// each change, which the logic reports in one place. A key, a repaint or the caret's blink costs
// the same with a megabyte as with a number.
#pragma once

#include <QBasicTimer>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <QWidget>
#include <memory>

#include "ui/model/LineEdit.h"

class QMenu;
class QStyleOptionFrame;

namespace tsifromer {

// The field draws itself as the style draws a line edit, and for a text that its shown part
// holds whole (anything up to a screen's width and more) it draws exactly what the line edit
// drew. Its interface has the line edit's names, so code written against one reads the other;
// its change signals carry no text, which at a megabyte would cost each key a copy.
class TEditField : public QWidget {
    Q_OBJECT

  public:
    explicit TEditField(QWidget* parent = nullptr);
    ~TEditField() override;

    // A copy of the whole text; TextView() reads it in place, until the next change.
    QString text() const;
    QStringView TextView() const;
    qsizetype TextLength() const { return static_cast<qsizetype>(edit_.Size()); }
    // Replaces the whole text, the caret at its end. Not an edit: the undo history goes with
    // the old text, and the memory a long old text held is given back.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // As setText(text() + tail), the text growing where it is.
    void AppendAsReplacement(QStringView tail);

    int cursorPosition() const { return static_cast<int>(edit_.Cursor()); }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return edit_.HasSelection(); }
    QString selectedText() const;
    // -1 without a selection.
    int selectionStart() const;
    int selectionEnd() const;
    int selectionLength() const;
    void setSelection(int start, int length);
    void selectAll() { edit_.SelectAll(); }
    void deselect() { edit_.Deselect(); }

    // Edits, as the user's: each is undoable and announced by textEdited.
    void insert(const QString& text);
    void backspace() { edit_.Backspace(); }
    void del() { edit_.Delete(); }
    void cut();
    void copy() const;
    void paste();
    void undo() { edit_.Undo(); }
    void redo() { edit_.Redo(); }
    bool isUndoAvailable() const { return edit_.CanUndo(); }
    bool isRedoAvailable() const { return edit_.CanRedo(); }
    // Replaces the characters [start, end) as the user would (assistive technology's edits).
    void EditRange(int start, int end, const QString& text);

    void cursorForward(bool mark) { edit_.CursorForward(mark); }
    void cursorBackward(bool mark) { edit_.CursorBackward(mark); }
    void cursorWordForward(bool mark) { edit_.CursorWordForward(mark); }
    void cursorWordBackward(bool mark) { edit_.CursorWordBackward(mark); }
    void home(bool mark) { edit_.Home(mark); }
    void end(bool mark) { edit_.End(mark); }

    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, in Qt's own words (its catalogue's
    // "QLineEdit" texts). The caller owns the menu.
    QMenu* createStandardContextMenu();

    // Where the caret is drawn, in the field's coordinates.
    QRect cursorRect() const;
    // The character position nearest to a point of the field.
    int cursorPositionAt(const QPoint& point) const;
    // The rectangle of the character at the position, in the field's coordinates; empty for one
    // outside the shown part.
    QRect CharacterRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    void textChanged();
    // A change by the user, not by setText.
    void textEdited();
    void cursorPositionChanged(int oldPosition, int newPosition);
    void selectionChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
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

  private:
    // The shown part laid out with the field's font.
    class Window;
    // Where the line stands in the field.
    struct Placement {
        QRect contents;  // the style's contents rectangle, which clips the text
        QRect line;      // the line's box
        QPointF origin;  // where the shown part's layout is drawn
    };

    // The one receiver of the logic's notices.
    void Changed(const EditNotice& notice);
    // Brings the shown part up to date with the text, the caret, the font and the size.
    void Relayout();
    void Replace(std::u16string text);
    bool HandleKey(QKeyEvent* event);
    bool IsEditingKey(QKeyEvent* event) const;
    void PasteFrom(int mode);
    // The selection, if any, becomes the X11 primary selection.
    void OfferPrimarySelection() const;
    // Where a drop at the point would put the text; -1 for a drop that is refused.
    qsizetype DropPosition(const QDropEvent* event) const;
    Placement Place() const;
    LineMetrics Metrics() const;

    void RestartBlink();
    void StopBlink();
    void UpdateCaret();
    void AnnounceCursor(const EditNotice& notice);

    LineEdit edit_;
    std::unique_ptr<Window> window_;

    QString preedit_;
    int preeditCursor_ = 0;
    bool caretHiddenByInput_ = false;
    QList<QTextLayout::FormatRange> preeditFormats_;

    // How many characters of the narrowest glyph one screen and the field hold.
    qsizetype reach_ = 1;

    QBasicTimer blink_;
    bool caretOn_ = true;
    bool caretShown_ = false;
    QBasicTimer tripleClick_;
    QPoint tripleClickAt_;

    // Where a drop would put the text while a drag is over the field; -1 otherwise.
    qsizetype dropCaret_ = -1;
};

}  // namespace tsifromer
