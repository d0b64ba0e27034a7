// The display's field: the system Edit control, holding only a slice of the text around the
// caret, over ui/model's line edit, which holds the whole text. The Edit lays out its whole line
// on every message, at a cost that grows with the square of its length; given at most a few
// thousand characters it answers each message within milliseconds, whatever the text's length.
//
// A subclass answers every message a single-line Edit answers from the whole text (its text,
// length, selection, lines, positions, undo and the clipboard), with the slice's offset added
// where the Edit itself answers; keys are the line edit's, with the Edit control's bindings.
// The Edit still draws, shows the caret and the input method's composition, follows the mouse
// within the slice, and is what screen readers know as a text field.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/model/LineEdit.h"

namespace tsifromer {

class TDisplayField {
  public:
    TDisplayField();
    TDisplayField(const TDisplayField&) = delete;
    TDisplayField& operator=(const TDisplayField&) = delete;

    void Attach(HWND edit);
    HWND Handle() const { return handle_; }
    const std::u16string& Text() const { return edit_.Text(); }

    // The program's replacements of the whole text: no edits, the caret at the end.
    void Replace(std::u16string text);
    void Append(std::u16string_view tail);
    // Whether a change notice the control sends now is of its own slice being replaced.
    bool Reslicing() const { return reslicing_ > 0; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
    LRESULT Answer(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // The one receiver of the line edit's notices.
    void Changed(const EditNotice& notice);
    // The slice and the selection given to the Edit.
    void Sync();
    // An edit made in the slice too, where it lies inside.
    void Edited(const TextChange& change);
    // Whether the Edit's slice holds the caret with room around it.
    bool SliceServes() const;
    // The selection the Edit made with the mouse, taken into the line edit.
    void PullSelection();
    bool Key(EditKey key, unsigned modifiers);
    void Character(wchar_t c);
    void ContextMenu(LPARAM at);
    // The input method's composition window at the caret, and its result taken in.
    void PlaceComposition();
    void Composed();

    class Slice;

    LineEdit edit_;
    HWND handle_ = nullptr;
    std::size_t sliceStart_ = 0;
    std::size_t sliceEnd_ = 0;
    bool sliceStale_ = true;
    int reslicing_ = 0;
    bool readOnly_ = false;
    LRESULT limit_ = 0x7FFFFFFE;
};

}  // namespace tsifromer
