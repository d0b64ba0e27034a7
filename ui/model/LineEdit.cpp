#include "ui/model/LineEdit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "ui/model/CombiningMarks.h"

namespace tsifromer {

namespace {

// Beyond this many code units no cluster is looked for: a "cluster" longer than any a font draws
// (a run of combining marks) is walked a code point at a time.
constexpr std::size_t kLongestCluster = 4096;
// How far a shown part's edge may move outwards to find a place where it may be cut.
constexpr std::size_t kCutSearch = 512;
// A text this long holds enough memory that giving it back is worth the copy.
constexpr std::size_t kLargeText = 1 << 16;

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point starting at a position and the one ending at it; a lone surrogate is one of
// its own.
char32_t CodePointAt(const std::u16string& text, std::size_t at, std::size_t* length = nullptr) {
    const char16_t c = text[at];
    if (IsHigh(c) && at + 1 < text.size() && IsLow(text[at + 1])) {
        if (length != nullptr) *length = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00);
    }
    if (length != nullptr) *length = 1;
    return c;
}

char32_t CodePointBefore(const std::u16string& text, std::size_t end,
                         std::size_t* length = nullptr) {
    const char16_t c = text[end - 1];
    if (IsLow(c) && end >= 2 && IsHigh(text[end - 2])) {
        if (length != nullptr) *length = 2;
        return 0x10000 + ((char32_t(text[end - 2]) - 0xD800) << 10) + (char32_t(c) - 0xDC00);
    }
    if (length != nullptr) *length = 1;
    return c;
}

// The grapheme cluster classes a font's clusters are made of, as far as a calculator's display
// meets them: marks and joiners attach, Hangul jamo join into syllables, two regional indicators
// make a flag, and a pictograph joined to a pictograph by ZWJ is one emoji.
enum class Cluster {
    Other,
    CR,
    LF,
    Control,
    Extend,
    Joiner,
    Regional,
    L,
    V,
    T,
    LV,
    LVT,
    Pictograph
};

bool In(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

Cluster ClusterClass(char32_t c) {
    if (c == 0x0D) return Cluster::CR;
    if (c == 0x0A) return Cluster::LF;
    if (c < 0x20 || In(c, 0x7F, 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E || c == 0x200B ||
        In(c, 0x200E, 0x200F) || In(c, 0x2028, 0x202E) || In(c, 0x2060, 0x206F) || c == 0xFEFF ||
        In(c, 0xFFF0, 0xFFFB) || In(c, 0xD800, 0xDFFF))
        return Cluster::Control;
    if (c == 0x200D) return Cluster::Joiner;
    if (c == 0x200C || In(c, 0xFE00, 0xFE0F) || In(c, 0xE0100, 0xE01EF) ||
        In(c, 0x1F3FB, 0x1F3FF) || In(c, 0xE0020, 0xE007F) || In(c, 0xFF9E, 0xFF9F) ||
        IsCombiningMark(c))
        return Cluster::Extend;
    if (In(c, 0x1F1E6, 0x1F1FF)) return Cluster::Regional;
    if (In(c, 0x1100, 0x115F) || In(c, 0xA960, 0xA97C)) return Cluster::L;
    if (In(c, 0x1160, 0x11A7) || In(c, 0xD7B0, 0xD7C6)) return Cluster::V;
    if (In(c, 0x11A8, 0x11FF) || In(c, 0xD7CB, 0xD7FB)) return Cluster::T;
    if (In(c, 0xAC00, 0xD7A3)) return (c - 0xAC00) % 28 == 0 ? Cluster::LV : Cluster::LVT;
    if (c == 0xA9 || c == 0xAE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 ||
        In(c, 0x2194, 0x21AA) || In(c, 0x231A, 0x23FF) || c == 0x24C2 || In(c, 0x25AA, 0x27BF) ||
        In(c, 0x2934, 0x2935) || In(c, 0x2B05, 0x2B55) || c == 0x3030 || c == 0x303D ||
        c == 0x3297 || c == 0x3299 || In(c, 0x1F000, 0x1FAFF) || In(c, 0x1FC00, 0x1FFFD))
        return Cluster::Pictograph;
    return Cluster::Other;
}

// Letters of strong left-to-right direction, of the scripts a display is likely to hold; a
// letter missing here only makes a shown part's edge look further for a place to cut.
bool StrongLeftToRight(char32_t c) {
    return In(c, 'A', 'Z') || In(c, 'a', 'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
           (In(c, 0xC0, 0x2B8) && c != 0xD7 && c != 0xF7) || In(c, 0x388, 0x3F5) ||
           In(c, 0x3F7, 0x482) || In(c, 0x48A, 0x52F) || In(c, 0x1E00, 0x1FBC) ||
           In(c, 0x3041, 0x3096) || In(c, 0x30A1, 0x30FA) || In(c, 0x3400, 0x4DBF) ||
           In(c, 0x4E00, 0x9FFF) || In(c, 0xAC00, 0xD7A3);
}

// Characters a line edit shows as blanks, so that no font draws a box for them; with the
// blanks proper they separate words.
bool IsBlank(char16_t c) {
    if ((c < 0x20 && c != 0x09) || c == 0x2028 || c == 0x2029 || c == 0xFFFC) return true;
    return In(c, 0x09, 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           In(c, 0x2000, 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Punctuation that ends a word for the word-wise keys.
bool IsWordSeparator(char16_t c) {
    static constexpr std::u16string_view kSeparators = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return kSeparators.find(c) != std::u16string_view::npos;
}

// Whether the regional indicators ending at a position are odd in number: the next one then
// completes a flag.
bool OddRegionalRun(const std::u16string& text, std::size_t end) {
    std::size_t count = 0;
    std::size_t length = 0;
    while (end > 0 && count < kLongestCluster &&
           ClusterClass(CodePointBefore(text, end, &length)) == Cluster::Regional) {
        ++count;
        end -= length;
    }
    return count % 2 == 1;
}

// Whether a pictograph, then only marks, stand before a joiner that ends at the position.
bool PictographBeforeJoiner(const std::u16string& text, std::size_t joinerEnd) {
    std::size_t end = joinerEnd - 1;
    std::size_t length = 0;
    for (std::size_t walked = 0; end > 0 && walked < 64; ++walked) {
        const Cluster c = ClusterClass(CodePointBefore(text, end, &length));
        if (c == Cluster::Pictograph) return true;
        if (c != Cluster::Extend) return false;
        end -= length;
    }
    return false;
}

using K = EditKey;
using A = EditAction;

// The moves, the selection and the clipboard keys both systems share.
constexpr KeyBinding kCommonBindings[] = {
    {K::Left, kNoModifier, A::MovePreviousChar},
    {K::Right, kNoModifier, A::MoveNextChar},
    {K::Left, kShift, A::SelectPreviousChar},
    {K::Right, kShift, A::SelectNextChar},
    {K::Left, kCtrl, A::MovePreviousWord},
    {K::Right, kCtrl, A::MoveNextWord},
    {K::Left, kCtrl | kShift, A::SelectPreviousWord},
    {K::Right, kCtrl | kShift, A::SelectNextWord},
    {K::Home, kNoModifier, A::MoveStart},
    {K::End, kNoModifier, A::MoveEnd},
    {K::Home, kCtrl, A::MoveStart},
    {K::End, kCtrl, A::MoveEnd},
    {K::Home, kShift, A::SelectToStart},
    {K::End, kShift, A::SelectToEnd},
    {K::Home, kCtrl | kShift, A::SelectToStart},
    {K::End, kCtrl | kShift, A::SelectToEnd},
    {K::A, kCtrl, A::SelectAll},
    {K::Backspace, kNoModifier, A::Backspace},
    {K::Backspace, kShift, A::Backspace},
    {K::Delete, kNoModifier, A::Delete},
    {K::Z, kCtrl, A::Undo},
    {K::X, kCtrl, A::Cut},
    {K::Delete, kShift, A::Cut},
    {K::C, kCtrl, A::Copy},
    {K::Insert, kCtrl, A::Copy},
    {K::V, kCtrl, A::Paste},
    {K::Insert, kShift, A::Paste},
};

constexpr KeyBinding kX11Only[] = {
    {K::Backspace, kCtrl, A::DeleteWordBefore},
    {K::Delete, kCtrl, A::DeleteWordAfter},
    {K::K, kCtrl, A::DeleteToEnd},
    {K::U, kCtrl, A::DeleteLine},
    {K::Z, kCtrl | kShift, A::Redo},
    {K::CutKey, kNoModifier, A::Cut},
    {K::CopyKey, kNoModifier, A::Copy},
    {K::PasteKey, kNoModifier, A::Paste},
};

constexpr KeyBinding kWindowsOnly[] = {
    // The Edit control's: to the end of the line.
    {K::Delete, kCtrl, A::DeleteToEnd},
    {K::Backspace, kAlt, A::Undo},
    {K::Y, kCtrl, A::Redo},
};

template <std::size_t N, std::size_t M>
constexpr std::array<KeyBinding, N + M> Joined(const KeyBinding (&first)[N],
                                               const KeyBinding (&second)[M]) {
    std::array<KeyBinding, N + M> joined{};
    std::copy(std::begin(first), std::end(first), joined.begin());
    std::copy(std::begin(second), std::end(second), joined.begin() + N);
    return joined;
}

constexpr auto kX11Bindings = Joined(kCommonBindings, kX11Only);
constexpr auto kWindowsBindings = Joined(kCommonBindings, kWindowsOnly);

}  // namespace

std::span<const KeyBinding> X11LineEditBindings() {
    return kX11Bindings;
}

std::span<const KeyBinding> WindowsEditBindings() {
    return kWindowsBindings;
}

std::optional<EditAction> FindBinding(std::span<const KeyBinding> bindings, EditKey key,
                                      unsigned modifiers) {
    for (const KeyBinding& binding : bindings)
        if (binding.key == key && binding.modifiers == modifiers) return binding.action;
    return std::nullopt;
}

// ---- The text and the selection ---------------------------------------------------------

std::u16string_view LineEdit::SelectedText() const {
    return std::u16string_view(text_).substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void LineEdit::Replace(std::u16string text, bool reportOld) {
    EditNotice notice;
    notice.replaced = true;
    notice.oldSize = text_.size();
    notice.oldCursor = cursor_;
    notice.oldAnchor = anchor_;
    std::u16string old = std::move(text_);
    text_ = std::move(text);
    const bool changed = old != text_;
    if (notice.oldSize > kLargeText && text_.size() < notice.oldSize / 2) text_.shrink_to_fit();
    if (reportOld)
        notice.changes.push_back({0, std::move(old), text_.size()});
    else if (changed)
        notice.changes.push_back({0, {}, text_.size()});
    if (!changed) notice.changes.clear();
    // The long old text goes before anyone hears of the new one.
    std::u16string().swap(old);
    Replaced(std::move(notice));
}

void LineEdit::Append(std::u16string_view tail, bool reportOld) {
    EditNotice notice;
    notice.replaced = true;
    notice.oldSize = text_.size();
    notice.oldCursor = cursor_;
    notice.oldAnchor = anchor_;
    if (!tail.empty()) notice.changes.push_back({0, reportOld ? text_ : std::u16string(), 0});
    Reserve(text_.size() + tail.size());
    text_.append(tail);
    if (!tail.empty()) notice.changes.back().inserted = text_.size();
    Replaced(std::move(notice));
}

void LineEdit::Reserve(std::size_t size) {
    // A quarter more than needed: the keys after a long paste then add to the text where it is,
    // none of them paying for a copy of the whole. Room never written takes no memory.
    if (size > text_.capacity()) text_.reserve(size + size / 4 + 64);
}

void LineEdit::Replaced(EditNotice&& notice) {
    cursor_ = anchor_ = text_.size();
    // What was kept for undoing edits of the old text goes with it.
    std::vector<Step>().swap(undo_);
    std::vector<Step>().swap(redo_);
    run_ = Run::None;
    InvalidateView(0);
    if (observer_) observer_(notice);
}

void LineEdit::MoveCursor(std::size_t position, bool mark) {
    SetSelection(mark ? anchor_ : position, position);
}

void LineEdit::SetSelection(std::size_t anchor, std::size_t cursor) {
    EditNotice notice;
    notice.oldSize = text_.size();
    notice.oldCursor = cursor_;
    notice.oldAnchor = anchor_;
    cursor_ = std::min(cursor, text_.size());
    anchor_ = std::min(anchor, text_.size());
    if (cursor_ == notice.oldCursor && anchor_ == notice.oldAnchor) return;
    // A move of the caret or the selection ends a run of typing or deleting.
    run_ = Run::None;
    Report(std::move(notice));
}

void LineEdit::SelectAll() {
    SetSelection(0, text_.size());
}

void LineEdit::SelectWordAt(std::size_t position) {
    position = std::min(position, text_.size());
    const std::size_t start = PreviousWord(std::min(position + 1, text_.size()));
    std::size_t end = NextWord(start);
    while (end > position && end > start && IsBlank(text_[end - 1])) --end;
    SetSelection(start, end);
}

void LineEdit::CursorForward(bool mark) {
    if (!mark && HasSelection())
        MoveCursor(SelectionEnd(), false);
    else
        MoveCursor(NextGrapheme(cursor_), mark);
}

void LineEdit::CursorBackward(bool mark) {
    if (!mark && HasSelection())
        MoveCursor(SelectionStart(), false);
    else
        MoveCursor(PreviousGrapheme(cursor_), mark);
}

void LineEdit::CursorWordForward(bool mark) {
    MoveCursor(NextWord(cursor_), mark);
}

void LineEdit::CursorWordBackward(bool mark) {
    MoveCursor(PreviousWord(cursor_), mark);
}

// ---- Edits ----------------------------------------------------------------------------

void LineEdit::Edit(std::size_t from, std::size_t to, std::u16string_view inserted, Run run) {
    if (from == to && inserted.empty()) return;
    EditNotice notice;
    notice.edited = true;
    notice.oldSize = text_.size();
    notice.oldCursor = cursor_;
    notice.oldAnchor = anchor_;
    TextChange change{from, text_.substr(from, to - from), inserted.size()};

    const bool join = run != Run::None && run == run_ && !undo_.empty();
    if (!join) undo_.push_back({{}, {}, cursor_, anchor_, 0, 0});
    Step& step = undo_.back();
    TextChange* last = step.changes.empty() ? nullptr : &step.changes.back();
    if (join && last != nullptr && run == Run::Typing && change.removed.empty() &&
        last->at + last->inserted == from) {
        last->inserted += inserted.size();
    } else if (join && last != nullptr && run == Run::Backspace && inserted.empty() &&
               last->inserted == 0 && last->at == to) {
        last->at = from;
        last->removed.insert(0, change.removed);
    } else if (join && last != nullptr && run == Run::Delete && inserted.empty() &&
               last->inserted == 0 && last->at == from) {
        last->removed += change.removed;
    } else {
        step.changes.push_back(change);
    }
    std::vector<Step>().swap(redo_);

    Reserve(text_.size() - (to - from) + inserted.size());
    text_.replace(from, to - from, inserted);
    cursor_ = anchor_ = from + inserted.size();
    step.cursorAfter = step.anchorAfter = cursor_;
    run_ = run;
    notice.changes.push_back(std::move(change));
    Report(std::move(notice));
}

void LineEdit::SeparateEdit(std::size_t from, std::size_t to, std::u16string_view inserted) {
    run_ = Run::None;
    Edit(from, to, inserted, Run::None);
    run_ = Run::None;
}

void LineEdit::ApplyStep(Step& step, bool forward) {
    EditNotice notice;
    notice.edited = true;
    notice.oldSize = text_.size();
    notice.oldCursor = cursor_;
    notice.oldAnchor = anchor_;
    if (forward) {
        for (std::size_t i = 0; i < step.changes.size(); ++i) {
            const TextChange& change = step.changes[i];
            text_.replace(change.at, change.removed.size(), step.undone[i]);
            notice.changes.push_back({change.at, change.removed, step.undone[i].size()});
        }
        std::vector<std::u16string>().swap(step.undone);
        cursor_ = step.cursorAfter;
        anchor_ = step.anchorAfter;
    } else {
        step.undone.resize(step.changes.size());
        for (std::size_t i = step.changes.size(); i-- > 0;) {
            const TextChange& change = step.changes[i];
            step.undone[i] = text_.substr(change.at, change.inserted);
            text_.replace(change.at, change.inserted, change.removed);
            notice.changes.push_back({change.at, step.undone[i], change.removed.size()});
        }
        cursor_ = step.cursorBefore;
        anchor_ = step.anchorBefore;
    }
    run_ = Run::None;
    Report(std::move(notice));
}

void LineEdit::Report(EditNotice&& notice) {
    for (const TextChange& change : notice.changes) InvalidateView(change.at);
    if (observer_) observer_(notice);
}

void LineEdit::Type(std::u16string_view text) {
    if (text.empty()) return;
    // Typing over a selection starts a step, which the typing after it joins.
    if (HasSelection()) run_ = Run::None;
    Edit(SelectionStart(), SelectionEnd(), text, Run::Typing);
}

void LineEdit::Backspace() {
    if (HasSelection()) {
        run_ = Run::None;
        Edit(SelectionStart(), SelectionEnd(), {}, Run::Backspace);
    } else if (cursor_ > 0) {
        // One code point at a time: a combining mark typed by mistake goes alone.
        std::size_t length = 0;
        CodePointBefore(text_, cursor_, &length);
        Edit(cursor_ - length, cursor_, {}, Run::Backspace);
    }
}

void LineEdit::Delete() {
    if (HasSelection()) {
        run_ = Run::None;
        Edit(SelectionStart(), SelectionEnd(), {}, Run::Delete);
    } else if (cursor_ < text_.size()) {
        Edit(cursor_, NextGrapheme(cursor_), {}, Run::Delete);
    }
}

void LineEdit::DeleteWordBefore() {
    if (!HasSelection()) CursorWordBackward(true);
    Delete();
}

void LineEdit::DeleteWordAfter() {
    if (!HasSelection()) CursorWordForward(true);
    Delete();
}

void LineEdit::DeleteToEnd() {
    if (!HasSelection()) End(true);
    Delete();
}

void LineEdit::Insert(std::u16string_view text) {
    if (text.empty() && !HasSelection()) return;
    SeparateEdit(SelectionStart(), SelectionEnd(), text);
}

void LineEdit::InsertAt(std::size_t position, std::u16string_view text) {
    position = std::min(position, text_.size());
    SeparateEdit(position, position, text);
}

void LineEdit::EditRange(std::size_t from, std::size_t to, std::u16string_view text) {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    SeparateEdit(from, to, text);
}

void LineEdit::RemoveSelection() {
    if (HasSelection()) SeparateEdit(SelectionStart(), SelectionEnd(), {});
}

void LineEdit::Undo() {
    if (undo_.empty()) return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    ApplyStep(step, false);
    redo_.push_back(std::move(step));
}

void LineEdit::Redo() {
    if (redo_.empty()) return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    ApplyStep(step, true);
    undo_.push_back(std::move(step));
}

void LineEdit::Perform(EditAction action, EditClipboard& clipboard) {
    switch (action) {
        case A::MoveNextChar:
            return CursorForward(false);
        case A::MovePreviousChar:
            return CursorBackward(false);
        case A::MoveNextWord:
            return CursorWordForward(false);
        case A::MovePreviousWord:
            return CursorWordBackward(false);
        case A::MoveStart:
            return Home(false);
        case A::MoveEnd:
            return End(false);
        case A::SelectNextChar:
            return CursorForward(true);
        case A::SelectPreviousChar:
            return CursorBackward(true);
        case A::SelectNextWord:
            return CursorWordForward(true);
        case A::SelectPreviousWord:
            return CursorWordBackward(true);
        case A::SelectToStart:
            return Home(true);
        case A::SelectToEnd:
            return End(true);
        case A::SelectAll:
            return SelectAll();
        case A::Backspace:
            return Backspace();
        case A::Delete:
            return Delete();
        case A::DeleteWordBefore:
            return DeleteWordBefore();
        case A::DeleteWordAfter:
            return DeleteWordAfter();
        case A::DeleteToEnd:
            return DeleteToEnd();
        case A::DeleteLine:
            if (text_.empty()) return;
            SelectAll();
            clipboard.SetText(SelectedText());
            return RemoveSelection();
        case A::Undo:
            return Undo();
        case A::Redo:
            return Redo();
        case A::Cut:
            if (!HasSelection()) return;
            clipboard.SetText(SelectedText());
            return RemoveSelection();
        case A::Copy:
            if (HasSelection()) clipboard.SetText(SelectedText());
            return;
        case A::Paste:
            return Insert(clipboard.Text());
    }
}

// ---- Boundaries ---------------------------------------------------------------------------

bool LineEdit::AtGraphemeBoundary(std::size_t position) const {
    if (position == 0 || position >= text_.size()) return true;
    if (IsLow(text_[position]) && IsHigh(text_[position - 1])) return false;
    const Cluster before = ClusterClass(CodePointBefore(text_, position));
    const Cluster after = ClusterClass(CodePointAt(text_, position));
    using C = Cluster;
    if (before == C::CR && after == C::LF) return false;
    if (before == C::CR || before == C::LF || before == C::Control) return true;
    if (after == C::CR || after == C::LF || after == C::Control) return true;
    if (before == C::L && (after == C::L || after == C::V || after == C::LV || after == C::LVT))
        return false;
    if ((before == C::LV || before == C::V) && (after == C::V || after == C::T)) return false;
    if ((before == C::LVT || before == C::T) && after == C::T) return false;
    if (after == C::Extend || after == C::Joiner) return false;
    if (before == C::Joiner && after == C::Pictograph && PictographBeforeJoiner(text_, position))
        return false;
    if (before == C::Regional && after == C::Regional) return !OddRegionalRun(text_, position);
    return true;
}

std::size_t LineEdit::NextGrapheme(std::size_t position) const {
    const std::size_t n = text_.size();
    if (position >= n) return n;
    std::size_t first = 0;
    CodePointAt(text_, position, &first);
    std::size_t next = position + first;
    while (next < n && !AtGraphemeBoundary(next)) {
        std::size_t length = 0;
        CodePointAt(text_, next, &length);
        next += length;
        if (next - position > kLongestCluster) return position + first;
    }
    return next;
}

std::size_t LineEdit::PreviousGrapheme(std::size_t position) const {
    position = std::min(position, text_.size());
    if (position == 0) return 0;
    std::size_t last = 0;
    CodePointBefore(text_, position, &last);
    std::size_t previous = position - last;
    while (previous > 0 && !AtGraphemeBoundary(previous)) {
        std::size_t length = 0;
        CodePointBefore(text_, previous, &length);
        previous -= length;
        if (position - previous > kLongestCluster) return position - last;
    }
    return previous;
}

// Over a run of word separators or a word, then the blanks after it.
std::size_t LineEdit::NextWord(std::size_t position) const {
    const std::size_t n = text_.size();
    std::size_t p = position;
    if (p >= n) return n;
    if (IsWordSeparator(text_[p])) {
        while (p < n && IsWordSeparator(text_[p])) ++p;
    } else {
        while (p < n && !IsBlank(text_[p]) && !IsWordSeparator(text_[p])) ++p;
    }
    while (p < n && IsBlank(text_[p])) ++p;
    return p;
}

std::size_t LineEdit::PreviousWord(std::size_t position) const {
    std::size_t p = std::min(position, text_.size());
    while (p > 0 && IsBlank(text_[p - 1])) --p;
    if (p > 0 && IsWordSeparator(text_[p - 1])) {
        while (p > 0 && IsWordSeparator(text_[p - 1])) --p;
    } else {
        while (p > 0 && !IsBlank(text_[p - 1]) && !IsWordSeparator(text_[p - 1])) --p;
    }
    return p;
}

// ---- The shown part ---------------------------------------------------------------------

bool LineEdit::StrongLeftToRightAround(std::size_t position, bool before) const {
    return StrongLeftToRight(before ? CodePointBefore(text_, position)
                                    : CodePointAt(text_, position));
}

std::size_t LineEdit::CutBefore(std::size_t position) const {
    const std::size_t limit = position > kCutSearch ? position - kCutSearch : 0;
    for (std::size_t p = position; p > limit; --p)
        if (StrongLeftToRightAround(p, true) && AtGraphemeBoundary(p)) return p;
    if (limit == 0) return 0;
    // No such place near: a long run of right-to-left text or of digits. A cluster's edge, unless
    // the cluster itself is longer than any a font draws.
    for (std::size_t p = position; p > limit; --p)
        if (AtGraphemeBoundary(p)) return p;
    return position;
}

std::size_t LineEdit::CutAfter(std::size_t position) const {
    const std::size_t n = text_.size();
    const std::size_t limit = std::min(n, position + kCutSearch);
    for (std::size_t p = position; p < limit; ++p)
        if (StrongLeftToRightAround(p, false) && AtGraphemeBoundary(p)) return p;
    if (limit == n) return n;
    for (std::size_t p = position; p < limit; ++p)
        if (AtGraphemeBoundary(p)) return p;
    return position;
}

void LineEdit::InvalidateView(std::size_t from) {
    changedFrom_ = std::min(changedFrom_, from);
}

void LineEdit::UpdateView(LineLayout& layout, const LineMetrics& metrics) {
    const std::size_t n = text_.size();
    const std::size_t reach = std::max<std::size_t>(metrics.reach, 1);
    // The part holds the caret's reach on either side, and more, so that the caret moves a
    // while before the part has to be laid out again.
    const bool whole = n <= 4 * reach;
    const bool fresh = changedFrom_ == std::numeric_limits<std::size_t>::max();
    const bool keep = viewValid_ && fresh &&
                      (whole ? view_.start == 0 && view_.end == n
                             : (view_.start == 0 || cursor_ >= view_.start + reach) &&
                                   (view_.end == n || view_.end >= cursor_ + reach));
    if (!keep) {
        std::size_t start = 0;
        std::size_t end = n;
        if (!whole) {
            start = CutBefore(cursor_ > 2 * reach ? cursor_ - 2 * reach : 0);
            end = CutAfter(std::min(n, cursor_ + 2 * reach));
        }
        // The scroll offset is the part's: kept while the part starts where it did, carried
        // over through a character both parts hold before any change of text, and otherwise
        // set so that the caret stands at the edge it moved towards.
        const bool moved = viewValid_ && view_.start != start;
        const std::size_t common = std::max(view_.start, start);
        const bool carry = moved && common <= std::min(view_.end, end) && common <= changedFrom_;
        const double oldX = carry ? layout.XOf(common) : 0.0;
        layout.LayOut(start, end);
        if (carry) {
            view_.scroll += static_cast<int>(std::lround(layout.XOf(common)) - std::lround(oldX));
        } else if (moved) {
            const int caret = static_cast<int>(std::lround(layout.CaretX()));
            view_.scroll = cursor_ >= viewCursor_ ? caret - metrics.fieldWidth : caret;
        }
        view_.start = start;
        view_.end = end;
        viewCursor_ = cursor_;
        viewValid_ = true;
        changedFrom_ = std::numeric_limits<std::size_t>::max();
    }

    // A line edit's scrolling: the caret kept in view, a text that fits aligned left, and no
    // empty room on the right while the text's end is shown.
    const int lineWidth = metrics.lineWidth;
    const int cursorX = static_cast<int>(std::lround(layout.CaretX()));
    const int widthUsed = static_cast<int>(std::lround(layout.NaturalWidth())) + 1 +
                          metrics.leftBearing + metrics.rightBearing;
    const bool atStart = view_.start == 0;
    const bool atEnd = view_.end == n;
    int& scroll = view_.scroll;
    if (atStart && atEnd && metrics.leftBearing + widthUsed <= lineWidth)
        scroll = 0;
    else if (cursorX - scroll >= lineWidth)
        scroll = cursorX - lineWidth + 1;
    else if (cursorX - scroll < 0 && (scroll < widthUsed || !atEnd))
        scroll = cursorX;
    else if (atEnd && widthUsed - scroll < lineWidth)
        scroll = widthUsed - lineWidth + 1;
    else if (atStart)
        scroll = std::max(0, scroll);
}

}  // namespace tsifromer
