// A one-line text field's logic, which both window layers draw: the text, the caret and the
// selection, moves by grapheme cluster and by word, the undo history, the keys a system's own
// line edit binds, and which part of the text a field of a given width shows. A layer turns its
// events into these calls, measures the shown part with its own fonts and draws it.
//
// Positions are UTF-16 code units, as both systems count them. The text is one buffer: an
// append or a replacement at its end costs what it adds or takes, so a megabyte typed on at
// the end costs each key the same as a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsifromer {

// The keys a line edit binds, named as the window layers translate their own.
enum class EditKey : std::uint8_t {
    Left,
    Right,
    Home,
    End,
    Backspace,
    Delete,
    Insert,
    A,
    K,
    U,
    C,
    V,
    X,
    Y,
    Z,
    CopyKey,  // the keyboards' own Copy, Cut and Paste keys (X11's F16, F20 and F18)
    CutKey,
    PasteKey,
};

enum EditModifier : unsigned {
    kNoModifier = 0,
    kShift = 1,
    kCtrl = 2,
    kAlt = 4,
};

enum class EditAction : std::uint8_t {
    MoveNextChar,
    MovePreviousChar,
    MoveNextWord,
    MovePreviousWord,
    MoveStart,
    MoveEnd,
    SelectNextChar,
    SelectPreviousChar,
    SelectNextWord,
    SelectPreviousWord,
    SelectToStart,
    SelectToEnd,
    SelectAll,
    Backspace,
    Delete,
    DeleteWordBefore,
    DeleteWordAfter,
    DeleteToEnd,
    // The whole line cut: selected, copied and deleted.
    DeleteLine,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
};

struct KeyBinding {
    EditKey key;
    unsigned modifiers;
    EditAction action;
};

// Qt's line edit under X11 (its KDE and GNOME key schemes), Ctrl+U and Ctrl+K included.
std::span<const KeyBinding> X11LineEditBindings();
// The system Edit control's, with Ctrl+Y for redo, which the control (one step of undo) lacks.
std::span<const KeyBinding> WindowsEditBindings();
// The action bound to the key with exactly these modifiers.
std::optional<EditAction> FindBinding(std::span<const KeyBinding> bindings, EditKey key,
                                      unsigned modifiers);

// Where a layer keeps the text the clipboard actions take and give.
class EditClipboard {
  public:
    virtual ~EditClipboard() = default;
    virtual std::u16string Text() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
};

// One replacement of characters: [at, at + removed.size()) became [at, at + inserted).
struct TextChange {
    std::size_t at = 0;
    std::u16string removed;
    std::size_t inserted = 0;
};

// What a change did, reported once, after it is complete.
struct EditNotice {
    // The user's edit (typing, deleting, the clipboard, undo), as against a replacement of the
    // whole text by the program.
    bool edited = false;
    bool replaced = false;
    // The text's changes in the order made; for a replacement one change of the whole text,
    // whose removed text is there only if the replacement was asked to keep it.
    std::vector<TextChange> changes;
    std::size_t oldSize = 0;
    std::size_t oldCursor = 0;
    std::size_t oldAnchor = 0;
    bool TextChanged() const { return !changes.empty(); }
};

// What a layer tells of the shown part once it has laid it out.
class LineLayout {
  public:
    virtual ~LineLayout() = default;
    // Lays out the text's characters [start, end) as the shown line (with whatever the layer
    // shows beside them, such as an input method's composition at the caret).
    virtual void LayOut(std::size_t start, std::size_t end) = 0;
    // In the line last laid out: the caret's x at a text position, the caret's x as drawn (inside
    // a composition it may stand elsewhere), and the line's natural width.
    virtual double XOf(std::size_t position) const = 0;
    virtual double CaretX() const = 0;
    virtual double NaturalWidth() const = 0;
};

struct LineMetrics {
    int fieldWidth = 0;  // the whole field's
    int lineWidth = 0;   // the line's box inside the frame and margins
    // How many characters of the font's narrowest glyph a screen and the field hold.
    std::size_t reach = 0;
    // The font's overhang beyond the advance on either side (positive or zero).
    int leftBearing = 0;
    int rightBearing = 0;
};

class LineEdit {
  public:
    using Observer = std::function<void(const EditNotice&)>;

    // The one receiver of every change's notice.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    const std::u16string& Text() const { return text_; }
    std::size_t Size() const { return text_.size(); }
    std::size_t Cursor() const { return cursor_; }
    std::size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return cursor_ != anchor_; }
    std::size_t SelectionStart() const { return cursor_ < anchor_ ? cursor_ : anchor_; }
    std::size_t SelectionEnd() const { return cursor_ < anchor_ ? anchor_ : cursor_; }
    std::u16string_view SelectedText() const;
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // Replacements of the whole text, the caret at its end: no edit; the undo history goes
    // with the old text, and a long old text's memory is given back. The old text is reported
    // only when asked for (assistive technology wants it).
    void Replace(std::u16string text, bool reportOld = false);
    // As Replace(Text() + tail), the text growing where it is.
    void Append(std::u16string_view tail, bool reportOld = false);

    // The caret, and with mark the selection's far end.
    void MoveCursor(std::size_t position, bool mark);
    void SetSelection(std::size_t anchor, std::size_t cursor);
    void SelectAll();
    void Deselect() { MoveCursor(cursor_, false); }
    void SelectWordAt(std::size_t position);
    void CursorForward(bool mark);
    void CursorBackward(bool mark);
    void CursorWordForward(bool mark);
    void CursorWordBackward(bool mark);
    void Home(bool mark) { MoveCursor(0, mark); }
    void End(bool mark) { MoveCursor(text_.size(), mark); }

    // The user's edits. Undo takes back a run of typing, of Backspace or of Delete at once (a
    // move of the caret or of the selection ends a run); everything else is a step of its own.
    void Type(std::u16string_view text);
    void Backspace();
    void Delete();
    void DeleteWordBefore();
    void DeleteWordAfter();
    void DeleteToEnd();
    // Over the selection: a paste, an input method's commit.
    void Insert(std::u16string_view text);
    // At a position, the selection left as it is: a drop.
    void InsertAt(std::size_t position, std::u16string_view text);
    // [from, to) replaced: assistive technology's edits, an input method's replacement.
    void EditRange(std::size_t from, std::size_t to, std::u16string_view text);
    void RemoveSelection();
    void Undo();
    void Redo();
    // A bound key's action; the clipboard's for Cut, Copy, Paste and DeleteLine.
    void Perform(EditAction action, EditClipboard& clipboard);

    // Boundaries: grapheme clusters (extended, as a font draws them) and the word-wise keys'.
    std::size_t NextGrapheme(std::size_t position) const;
    std::size_t PreviousGrapheme(std::size_t position) const;
    bool AtGraphemeBoundary(std::size_t position) const;
    std::size_t NextWord(std::size_t position) const;
    std::size_t PreviousWord(std::size_t position) const;

    // The shown part: the characters [start, end) laid out, the line drawn scroll pixels to the
    // left. The part is cut only where a cluster ends and beside a left-to-right letter where
    // one is near, so that it is shaped and ordered as the whole text would be.
    struct View {
        std::size_t start = 0;
        std::size_t end = 0;
        int scroll = 0;
    };
    const View& Shown() const { return view_; }
    // Brings the shown part and its scroll offset up to date with the text and the caret: the
    // layer calls it after each notice and whenever its font or size changes.
    void UpdateView(LineLayout& layout, const LineMetrics& metrics);
    // The text the layer shows changed from the position on (its font, a composition).
    void InvalidateView(std::size_t from = 0);

  private:
    enum class Run : std::uint8_t { None, Typing, Backspace, Delete };
    struct Step {
        std::vector<TextChange> changes;
        // The inserted characters of each change, kept only while the step is undone.
        std::vector<std::u16string> undone;
        std::size_t cursorBefore, anchorBefore, cursorAfter, anchorAfter;
    };

    void Edit(std::size_t from, std::size_t to, std::u16string_view inserted, Run run);
    void SeparateEdit(std::size_t from, std::size_t to, std::u16string_view inserted);
    void ApplyStep(Step& step, bool forward);
    void Report(EditNotice&& notice);
    void Replaced(EditNotice&& notice);
    void Reserve(std::size_t size);
    bool StrongLeftToRightAround(std::size_t position, bool before) const;
    std::size_t CutBefore(std::size_t position) const;
    std::size_t CutAfter(std::size_t position) const;

    std::u16string text_;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    // The run the last edit belongs to; None when the next edit starts a step of its own.
    Run run_ = Run::None;
    Observer observer_;

    View view_;
    bool viewValid_ = false;
    std::size_t viewCursor_ = 0;
    std::size_t changedFrom_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace tsifromer
