/*
 * Keeps the display's whole text, selection and undo in edit_, while the system's Edit holds and
 * draws only a slice of it around the caret. Answer takes the window's messages in whole-text
 * positions and serves text and editing from edit_; mouse selection is left to the Edit and then
 * read back by PullSelection. Changes of edit_ return through its observer to Changed, which
 * patches the slice or marks it stale, calls Sync and tells the parent. Messages sent through
 * Default bypass Answer and use slice positions, offset by sliceStart_.
 */
#include "ui/win32/DisplayField.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "ui/win32/Guards.h"

namespace tsifromer {

namespace {

constexpr UINT_PTR kDisplaySubclass = 2;
// Characters of the slice on either side of the caret: the Edit lays out about four times as
// many (a few thousand), within a few milliseconds a message even under Wine, and holds far
// more than the field shows.
constexpr std::size_t kSliceReach = 400;
// A slice that edits have made longer than this is cut anew.
constexpr std::size_t kLongestSlice = 6 * kSliceReach;

// Null reads as empty text, so a WM_SETTEXT without a string clears the display instead of
// reaching wcslen with a null pointer.
std::u16string_view Units(const wchar_t* text) {
    if (text == nullptr) return {};
    return std::u16string_view(reinterpret_cast<const char16_t*>(text), std::wcslen(text));
}

// GetKeyState tells the keys as they were when the message being handled was queued, so a modifier
// released since then still counts for its keystroke.
unsigned HeldModifiers() {
    unsigned held = kNoModifier;
    if (GetKeyState(VK_SHIFT) < 0) held |= kShift;
    if (GetKeyState(VK_CONTROL) < 0) held |= kCtrl;
    if (GetKeyState(VK_MENU) < 0) held |= kAlt;
    return held;
}

// The keys the Edit takes as WM_KEYDOWN; a single-line Edit moves by Up and Down as by Left and
// Right.
std::optional<EditKey> KeyDown(WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            return EditKey::Left;
        case VK_RIGHT:
        case VK_DOWN:
            return EditKey::Right;
        case VK_HOME:
            return EditKey::Home;
        case VK_END:
            return EditKey::End;
        case VK_DELETE:
            return EditKey::Delete;
        case VK_INSERT:
            return EditKey::Insert;
        default:
            return std::nullopt;
    }
}

// The keys the Edit takes as the characters they type: Backspace, and Ctrl with a letter.
std::optional<EditKey> ControlCharacter(wchar_t c) {
    // Ctrl with a letter types the letter's code less 0x40: Ctrl+C arrives as 0x43 - 0x40 = 3.
    switch (c) {
        case 0x08:
            return EditKey::Backspace;
        case 'A' - 0x40:
            return EditKey::A;
        case 'C' - 0x40:
            return EditKey::C;
        case 'V' - 0x40:
            return EditKey::V;
        case 'X' - 0x40:
            return EditKey::X;
        case 'Y' - 0x40:
            return EditKey::Y;
        case 'Z' - 0x40:
            return EditKey::Z;
        default:
            return std::nullopt;
    }
}

// The clipboard's CF_UNICODETEXT.
class Clipboard final : public EditClipboard {
  public:
    explicit Clipboard(HWND owner) : owner_(owner) {}
    std::u16string Text() const override {
        std::u16string text;
        if (!OpenClipboard(owner_)) return text;
        // The block stays the clipboard's: it is locked for the copy and unlocked, but must not be
        // freed here. A clipboard that cannot be opened, or has no Unicode text, reads as empty.
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            const SIZE_T bytes = GlobalSize(data);
            if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
                // To the first zero, within the block whatever it holds.
                const std::u16string_view all(units, bytes / sizeof(char16_t));
                // Without a zero in the block find gives npos, and substr then takes all of it.
                text.assign(all.substr(0, all.find(u'\0')));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }
    void SetText(std::u16string_view text) override {
        // SetClipboardData needs a movable block, with room for the closing zero: 3 units take (3
        // + 1) * 2 = 8 bytes. It is filled before the clipboard is opened, so a failed allocation
        // leaves the old contents alone.
        const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        if (data == nullptr) return;
        auto* units = static_cast<char16_t*>(GlobalLock(data));
        std::copy(text.begin(), text.end(), units);
        units[text.size()] = u'\0';
        GlobalUnlock(data);
        if (!OpenClipboard(owner_)) {
            GlobalFree(data);
            return;
        }
        EmptyClipboard();
        // Once this succeeds the system owns the block, and freeing it would break the clipboard;
        // only after a failure is it still this method's to free.
        if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) GlobalFree(data);
        CloseClipboard();
    }

  private:
    HWND owner_;
};

}  // namespace

// The line edit's shown part is where a new slice is cut; the Edit lays it out.
class TDisplayField::Slice final : public LineLayout {
  public:
    void LayOut(std::size_t, std::size_t) override {}
    double XOf(std::size_t) const override { return 0; }
    double CaretX() const override { return 0; }
    double NaturalWidth() const override { return 0; }
};

// The observer holds this, and so does the subclass set in Attach, so the object has to stay at
// one address for as long as either can call it.
TDisplayField::TDisplayField() {
    edit_.SetObserver([this](const EditNotice& notice) { Changed(notice); });
}

void TDisplayField::Attach(HWND edit) {
    handle_ = edit;
    // Subclassing precedes the calls of Default, which reach the Edit through DefSubclassProc. The
    // final Sync puts into the window whatever edit_ held before there was one.
    SetWindowSubclass(edit, Procedure, kDisplaySubclass, reinterpret_cast<DWORD_PTR>(this));
    Default(EM_SETLIMITTEXT, 0, 0);
    Sync();
}

void TDisplayField::Replace(std::u16string text) {
    edit_.Replace(std::move(text));
}

void TDisplayField::Append(std::u16string_view tail) {
    edit_.Append(tail);
}

LRESULT TDisplayField::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(handle_, message, wParam, lParam);
}

void TDisplayField::Changed(const EditNotice& notice) {
    // Without a window, before Attach or after WM_NCDESTROY, only edit_ changes and nobody is
    // notified.
    if (handle_ == nullptr) return;
    // A single ordinary change can be patched into the Edit. A replacement, several changes at
    // once or a slice already stale need a new cut; a notice of a moved caret alone leaves it to
    // Sync to judge the slice.
    if (!notice.replaced && notice.changes.size() == 1 && !sliceStale_) {
        Edited(notice.changes.front());
    } else if (notice.TextChanged() || notice.replaced) {
        sliceStale_ = true;
    }
    // Sync runs before the parent hears of the change, so a form that queries the control from its
    // EN_CHANGE handler finds the slice and selection already in step with edit_.
    Sync();
    // As the Edit's own change notice: the form tells an edit from a replacement.
    if (notice.TextChanged() || notice.replaced)
        SendMessageW(GetParent(handle_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle_), EN_CHANGE),
                     reinterpret_cast<LPARAM>(handle_));
}

void TDisplayField::Edited(const TextChange& change) {
    // An edit inside the slice is made in the Edit too, which then scrolls as it does for the
    // user's own typing; anything else gives it a new slice.
    const std::size_t removedEnd = change.at + change.removed.size();
    // With a slice from 1000 to 1800, replacing 3 units by 1 gives 800 - 3 + 1 = 798, and the
    // slice then ends at 1798. A removal longer than the slice could wrap this unsigned sum, but
    // it must also cross one of the slice's ends, so the test below rejects it before the length
    // is used.
    const std::size_t length = sliceEnd_ - sliceStart_ - change.removed.size() + change.inserted;
    if (change.at < sliceStart_ || removedEnd > sliceEnd_ || length > kLongestSlice) {
        sliceStale_ = true;
        return;
    }
    // edit_ already holds the text after the change, so the inserted units are read from it at
    // change.at. The Edit still holds the text before, which is why the removed range is what gets
    // selected there.
    const auto from = edit_.Text().begin() + static_cast<std::ptrdiff_t>(change.at);
    std::wstring put(from, from + static_cast<std::ptrdiff_t>(change.inserted));
    // One blank for one zero keeps slice and whole-text positions equal, and keeps c_str() from
    // ending early.
    std::replace(put.begin(), put.end(), L'\0', L' ');
    // The Edit sends an EN_CHANGE of its own for the replacement below. The raised count marks it
    // as internal, and the form gets the real notice from Changed after the count is back down.
    ++reslicing_;
    Default(EM_SETSEL, change.at - sliceStart_, static_cast<LPARAM>(removedEnd - sliceStart_));
    // FALSE keeps the edit out of the Edit's own undo, since undoing is done by edit_ on the whole
    // text.
    Default(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(put.c_str()));
    --reslicing_;
    sliceEnd_ = sliceStart_ + length;
}

// Tells whether the present slice can stay, so that moving the caret does not cost a new cut each
// time. The caret must keep 200 units (kMargin) from a slice end, unless that end is also the
// text's. In a long text with a slice from 1000 to 1800, carets from 1200 to 1600 serve; at 1601
// the sum 1801 passes 1800 and the slice is cut anew.
bool TDisplayField::SliceServes() const {
    const std::size_t n = edit_.Size();
    const std::size_t caret = edit_.Cursor();
    constexpr std::size_t kMargin = kSliceReach / 2;
    return !sliceStale_ && sliceEnd_ <= n && sliceEnd_ - sliceStart_ <= kLongestSlice &&
           (sliceStart_ == 0 || caret >= sliceStart_ + kMargin) &&
           (sliceEnd_ == n || caret + kMargin <= sliceEnd_);
}

// Brings the Edit in line with edit_: first the line edit's view, from which a new slice is taken,
// then the slice if the old one no longer serves, and last the selection, whose local positions
// depend on the final sliceStart_ and sliceEnd_.
void TDisplayField::Sync() {
    if (handle_ == nullptr) return;
    Slice slice;
    LineMetrics metrics;
    metrics.lineWidth = 1;
    metrics.reach = kSliceReach;
    edit_.UpdateView(slice, metrics);
    ++reslicing_;
    if (!SliceServes()) {
        // The line edit's shown part, which holds the caret's reach on either side.
        sliceStale_ = false;
        sliceStart_ = edit_.Shown().start;
        sliceEnd_ = edit_.Shown().end;
        // A zero would end the Edit's text; it shows as the blank it is drawn as.
        std::wstring shown(edit_.Text().begin() + static_cast<std::ptrdiff_t>(sliceStart_),
                           edit_.Text().begin() + static_cast<std::ptrdiff_t>(sliceEnd_));
        std::replace(shown.begin(), shown.end(), L'\0', L' ');
        Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    // A position outside the slice goes to its nearer end: with a slice from 1000 to 1800, an
    // anchor at 200 and a caret at 1500 become 0 and 500. The Edit thus marks the visible part of
    // a selection that is longer than the slice.
    const auto local = [&](std::size_t position) {
        return static_cast<WPARAM>(std::clamp(position, sliceStart_, sliceEnd_) - sliceStart_);
    };
    // The anchor goes first even when it is the greater, because the Edit puts its caret at the
    // second position. EM_SETSEL does not scroll, hence the message after it.
    Default(EM_SETSEL, local(edit_.Anchor()), static_cast<LPARAM>(local(edit_.Cursor())));
    Default(EM_SCROLLCARET, 0, 0);
    --reslicing_;
}

// Takes the Edit's selection over into edit_ after the mouse has changed it.
void TDisplayField::PullSelection() {
    DWORD start = 0;
    DWORD end = 0;
    Default(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The Edit's selection runs from its anchor, which is the line edit's where that is in the
    // slice; a press elsewhere started a new one.
    const std::size_t anchor = edit_.Anchor();
    std::size_t from = sliceStart_ + start;
    std::size_t to = sliceStart_ + end;
    // EM_GETSEL gives the lower end first, whichever way the mouse went. With sliceStart_ 1000 and
    // the anchor at 1500, a drag left to 1450 reads as 450 and 500; the upper end is the anchor,
    // so the two are swapped and the caret ends at 1450.
    if (anchor == to && anchor != from) std::swap(from, to);
    edit_.SetSelection(from, to);
}

// Looks the key up in the bindings and performs its action on edit_. False means only that nothing
// is bound; an action refused because the field is read-only still counts as handled.
bool TDisplayField::Key(EditKey key, unsigned modifiers) {
    const std::optional<EditAction> action = FindBinding(WindowsEditBindings(), key, modifiers);
    if (!action) return false;
    // The actions named here leave the text as it is and so work in a read-only field. One that is
    // not named falls to default and is refused there, so a new action that only moves or selects
    // has to be added to the list.
    switch (*action) {
        case EditAction::Copy:
        case EditAction::SelectAll:
        case EditAction::MoveNextChar:
        case EditAction::MovePreviousChar:
        case EditAction::MoveNextWord:
        case EditAction::MovePreviousWord:
        case EditAction::MoveStart:
        case EditAction::MoveEnd:
        case EditAction::SelectNextChar:
        case EditAction::SelectPreviousChar:
        case EditAction::SelectNextWord:
        case EditAction::SelectPreviousWord:
        case EditAction::SelectToStart:
        case EditAction::SelectToEnd:
            break;
        default:
            if (readOnly_) return true;
            break;
    }
    Clipboard clipboard(handle_);
    edit_.Perform(*action, clipboard);
    return true;
}

void TDisplayField::Character(wchar_t c) {
    if (const std::optional<EditKey> key = ControlCharacter(c)) {
        // The character itself proves Ctrl for a letter, so it is added whatever the key state
        // says: 3 becomes C with Ctrl. Backspace gets only the modifiers really held.
        Key(*key, HeldModifiers() | (c == 0x08 ? kNoModifier : kCtrl));
        return;
    }
    // Other control characters (Tab, Enter, Escape, Ctrl+Backspace's DEL) type nothing.
    if (c < 0x20 || c == 0x7F || readOnly_) return;
    // A character outside the basic plane arrives as two messages, one surrogate in each, and is
    // typed as two units in turn.
    const char16_t unit = static_cast<char16_t>(c);
    edit_.Type(std::u16string_view(&unit, 1));
}

void TDisplayField::PlaceComposition() {
    const HIMC context = ImmGetContext(handle_);
    if (context == nullptr) return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    // The caret's position is in client coordinates, as CFS_POINT expects, so it needs no
    // conversion.
    GetCaretPos(&form.ptCurrentPos);
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(handle_, context);
}

void TDisplayField::Composed() {
    const HIMC context = ImmGetContext(handle_);
    if (context == nullptr) return;
    // Asked without a buffer, the call gives the length in bytes, so 6 bytes make 3 units. Zero or
    // a negative error code leaves the result empty.
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    std::u16string result(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(char16_t) : 0,
                          u'\0');
    if (!result.empty())
        ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(),
                                 static_cast<DWORD>(result.size() * sizeof(char16_t)));
    ImmReleaseContext(handle_, context);
    if (!readOnly_) edit_.Insert(result);
}

void TDisplayField::ContextMenu(LPARAM at) {
    if (GetFocus() != handle_) SetFocus(handle_);
    // The words are signed: on a monitor left of the primary one x can be 0xFF9C, which has to
    // become -100 and not 65436.
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == -1) {
        // From the keyboard: at the caret.
        GetCaretPos(&point);
        ClientToScreen(handle_, &point);
    }
    const bool selected = edit_.HasSelection();
    const bool editable = !readOnly_;
    const HMENU menu = CreatePopupMenu();
    const auto add = [&](UINT command, const wchar_t* caption, bool enabled) {
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, caption);
    };
    // Each command number is the very message that carries the command out, so the choice can be
    // sent back to this window and takes the same path as one from elsewhere.
    add(WM_UNDO, L"&Отменить", editable && edit_.CanUndo());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(WM_CUT, L"Вы&резать", editable && selected);
    add(WM_COPY, L"&Копировать", selected);
    add(WM_PASTE, L"Вст&авить", editable && IsClipboardFormatAvailable(CF_UNICODETEXT));
    add(WM_CLEAR, L"&Удалить", editable && selected);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(EM_SETSEL, L"Выделить &все",
        edit_.Size() != 0 && edit_.SelectionEnd() - edit_.SelectionStart() != edit_.Size());
    const UINT chosen = KeepingControlWord([&] {
        return static_cast<UINT>(TrackPopupMenu(menu,
                                                TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                point.x, point.y, 0, handle_, nullptr));
    });
    DestroyMenu(menu);
    // Selecting all is the one command that needs parameters. Zero means that the menu was closed
    // without a choice.
    if (chosen == EM_SETSEL)
        SendMessageW(handle_, EM_SETSEL, 0, -1);
    else if (chosen != 0)
        SendMessageW(handle_, chosen, 0, 0);
}

LRESULT CALLBACK TDisplayField::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
    return Guarded(window, [&]() -> LRESULT {
        auto* field = reinterpret_cast<TDisplayField*>(self);
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(window, Procedure, kDisplaySubclass);
            // From here on Changed and Sync return at once, so edit_ outlives the window without
            // touching it. Default would use the cleared handle, so the message is passed on with
            // the window's own.
            field->handle_ = nullptr;
            return DefSubclassProc(window, message, wParam, lParam);
        }
        return field->Answer(message, wParam, lParam);
    });
}

LRESULT TDisplayField::Answer(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::u16string& text = edit_.Text();
    const std::size_t size = text.size();
    switch (message) {
        case WM_GETTEXT: {
            if (wParam == 0 || lParam == 0) return 0;
            // wParam counts the closing zero: with room for 4 and a text of 10 units, 3 are copied
            // and 3 is returned.
            const std::size_t n = std::min<std::size_t>(size, wParam - 1);
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::copy_n(text.begin(), n, out);
            out[n] = L'\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(size);
        case WM_SETTEXT:
            // Another program's text: the user's, as the Edit's would be.
            edit_.Replace(std::u16string(Units(reinterpret_cast<const wchar_t*>(lParam))));
            return TRUE;
        case EM_GETSEL: {
            const std::size_t start = edit_.SelectionStart();
            const std::size_t end = edit_.SelectionEnd();
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // The return value has 16 bits for each end, so a selection ending beyond 65535 is
            // reported as -1; the DWORDs behind the pointers still get the full positions.
            if (end > 0xFFFF) return -1;
            return MAKELRESULT(start, end);
        }
        case EM_SETSEL: {
            const auto start = static_cast<INT_PTR>(wParam);
            const auto end = static_cast<INT_PTR>(lParam);
            if (start < 0) {
                edit_.Deselect();
            } else {
                // A negative end stands for the end of the text, so 0 and -1 select everything,
                // however much of it lies outside the slice.
                const std::size_t to = end < 0 ? size : static_cast<std::size_t>(end);
                edit_.SetSelection(static_cast<std::size_t>(start), to);
            }
            return 0;
        }
        case EM_REPLACESEL:
            if (!readOnly_) edit_.Insert(Units(reinterpret_cast<const wchar_t*>(lParam)));
            return 0;
        case EM_POSFROMCHAR:
            if (wParam < sliceStart_ || wParam > sliceEnd_) return -1;
            return Default(message, wParam - sliceStart_, lParam);
        case EM_CHARFROMPOS: {
            const LRESULT local = Default(message, wParam, lParam);
            // The low word is the character's place in the slice: 20 with sliceStart_ 1000 is 1020
            // in the whole text. The answer has only 16 bits for it, hence the cap.
            const std::size_t at = sliceStart_ + LOWORD(local);
            return MAKELRESULT(std::min<std::size_t>(at, 0xFFFF), 0);
        }
        case EM_LINEFROMCHAR:
            return 0;
        case EM_LINEINDEX:
            // There is one line: 0 names it and -1 means the caret's line, so both start at 0. A
            // later line does not exist and gives -1.
            return static_cast<INT_PTR>(wParam) <= 0 ? 0 : -1;
        case EM_LINELENGTH:
            return static_cast<LRESULT>(size);
        case EM_GETLINE: {
            if (lParam == 0) return 0;
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            // The caller puts the buffer's room into its first word, which has to be read before
            // the copy overwrites it. This message writes no closing zero.
            const std::size_t room = *reinterpret_cast<const WORD*>(out);
            const std::size_t n = std::min(room, size);
            std::copy_n(text.begin(), n, out);
            return static_cast<LRESULT>(n);
        }
        case EM_GETLINECOUNT:
            return 1;
        case EM_GETFIRSTVISIBLELINE:
            // A single-line Edit's first visible character.
            return static_cast<LRESULT>(sliceStart_) + Default(message, wParam, lParam);
        case EM_GETLIMITTEXT:
            return limit_;
        case EM_SETLIMITTEXT:
            limit_ = wParam != 0 ? static_cast<LRESULT>(wParam) : 0x7FFFFFFE;
            return 0;
        case EM_CANUNDO:
            return edit_.CanUndo() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            if (readOnly_ || !edit_.CanUndo()) return FALSE;
            edit_.Undo();
            return TRUE;
        case EM_EMPTYUNDOBUFFER:
            return 0;
        // Copy, cut and paste messages go through Key as their shortcuts do, so the read-only rule
        // and the clipboard handling stay in one place.
        case WM_COPY:
            Key(EditKey::C, kCtrl);
            return 0;
        case WM_CUT:
            Key(EditKey::X, kCtrl);
            return 0;
        case WM_PASTE:
            Key(EditKey::V, kCtrl);
            return 0;
        case WM_CLEAR:
            if (!readOnly_) edit_.RemoveSelection();
            return 0;
        case EM_SETREADONLY:
            // The flag guards edit_, which the Edit knows nothing of; the message still goes on so
            // that the Edit takes the state as well.
            readOnly_ = wParam != 0;
            return Default(message, wParam, lParam);
        case WM_KEYDOWN:
            if (const std::optional<EditKey> key = KeyDown(wParam)) {
                // A combination the Edit does not bind does nothing either.
                Key(*key, HeldModifiers());
                return 0;
            }
            break;
        case WM_CHAR:
            Character(static_cast<wchar_t>(wParam));
            return 0;
        case WM_SYSCHAR:
            // Alt+Backspace undoes; Alt with anything else is the menu's.
            if (wParam == 0x08) {
                Key(EditKey::Backspace, kAlt);
                return 0;
            }
            break;
        case WM_UNICHAR:
            return wParam == UNICODE_NOCHAR ? TRUE : FALSE;
        case WM_CONTEXTMENU:
            ContextMenu(lParam);
            return 0;
        // The input method composes in its own window at the caret, and its result is typed
        // into the whole text: the Edit's own composition would change its slice behind the
        // line edit's back.
        case WM_IME_STARTCOMPOSITION:
            PlaceComposition();
            return DefWindowProcW(handle_, message, wParam, lParam);
        case WM_IME_COMPOSITION:
            if (lParam & GCS_RESULTSTR) {
                // The result is taken whole and the message ends here. Passed on to
                // DefWindowProcW, it would come again as WM_IME_CHAR messages and be typed twice.
                Composed();
                return 0;
            }
            PlaceComposition();
            return DefWindowProcW(handle_, message, wParam, lParam);
        case WM_IME_ENDCOMPOSITION:
            return DefWindowProcW(handle_, message, wParam, lParam);
        case WM_IME_CHAR:
            Character(static_cast<wchar_t>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP: {
            // The Edit goes first, as it alone knows which character lies under the mouse; its new
            // selection is then read back.
            const LRESULT result = Default(message, wParam, lParam);
            PullSelection();
            return result;
        }
        case WM_MOUSEMOVE:
        case WM_TIMER: {
            // While the mouse selects (the Edit holds the capture, and scrolls by its timer).
            const LRESULT result = Default(message, wParam, lParam);
            // Without the capture no selecting is going on, and the Edit may hold only the clipped
            // part of a longer selection. Reading it back then would shrink the selection in edit_
            // to the slice.
            if (GetCapture() == handle_) PullSelection();
            return result;
        }
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

}  // namespace tsifromer
