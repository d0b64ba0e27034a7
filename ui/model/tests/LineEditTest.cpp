// The line edit's logic as the user edits it, on a short text and on a megabyte alike: the caret
// and the selection, cluster- and word-wise moves, undo steps, the clipboard, each system's key
// bindings, the notices of changes, and which part of the text a field shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/LineEdit.h"
#include "ui/model/Utf8.h"
#include "ui/model/tests/LineEditRows.h"

namespace tsifromer {
namespace {

std::u16string Utf16(std::string_view utf8) {
    std::u16string out;
    while (!utf8.empty()) {
        const Utf8Character c = FirstUtf8Character(utf8);
        const char32_t code = c.codePoint.value_or(0xFFFD);
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        utf8.remove_prefix(c.length);
    }
    return out;
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? U'\uFFFD' : c);
    }
    return out;
}

// A text, caret and selection written as one string: '|' is the caret, '^' the other end of the
// selection, and '~' a run of digits: "567" on a short text, a megabyte on a long one.
struct Marked {
    std::u16string text;
    std::size_t cursor = 0;
    std::size_t anchor = 0;
};

std::u16string DigitRun(bool megabyte) {
    if (!megabyte) return u"567";
    std::u16string run;
    for (int i = 0; i < (1 << 17); ++i) run += u"5678901234";
    return run;
}

Marked Parse(std::string_view marked, const std::u16string& run) {
    Marked parsed;
    std::size_t anchor = std::u16string::npos;
    for (const char16_t c : Utf16(marked)) {
        if (c == u'|')
            parsed.cursor = parsed.text.size();
        else if (c == u'^')
            anchor = parsed.text.size();
        else if (c == u'~')
            parsed.text += run;
        else
            parsed.text += c;
    }
    parsed.anchor = anchor == std::u16string::npos ? parsed.cursor : anchor;
    return parsed;
}

// The state in the same notation, the run written back as '~'.
std::string Describe(const LineEdit& edit, const std::u16string& run) {
    const std::u16string& text = edit.Text();
    std::u16string out;
    std::size_t nextRun = text.find(run);
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == edit.Anchor() && edit.HasSelection()) out += u'^';
        if (i == edit.Cursor()) out += u'|';
        if (i == text.size()) break;
        const auto inside = [&](std::size_t p) { return p > i && p < i + run.size(); };
        if (i == nextRun && !inside(edit.Cursor()) && !inside(edit.Anchor())) {
            out += u'~';
            i += run.size() - 1;
            nextRun = text.find(run, i + 1);
        } else {
            out += text[i];
        }
    }
    return Utf8(out);
}

void SetUpEdit(LineEdit& edit, const Marked& state) {
    edit.Replace(state.text);
    edit.SetSelection(state.anchor, state.cursor);
}

class Clipboard final : public EditClipboard {
  public:
    std::u16string Text() const override { return text; }
    void SetText(std::u16string_view t) override { text = t; }
    std::u16string text;
};

// Keys as written: "Ctrl+Shift+Left", "Backspace", or 'text' typed character by character.
void Press(LineEdit& edit, Clipboard& clipboard, std::span<const KeyBinding> bindings,
           std::string_view keys) {
    static const std::map<std::string, EditKey, std::less<>> kKeys = {
        {"Left", EditKey::Left},
        {"Right", EditKey::Right},
        {"Home", EditKey::Home},
        {"End", EditKey::End},
        {"Backspace", EditKey::Backspace},
        {"Del", EditKey::Delete},
        {"Ins", EditKey::Insert},
        {"A", EditKey::A},
        {"K", EditKey::K},
        {"U", EditKey::U},
        {"C", EditKey::C},
        {"V", EditKey::V},
        {"X", EditKey::X},
        {"Y", EditKey::Y},
        {"Z", EditKey::Z},
    };
    while (!keys.empty()) {
        const std::size_t space = keys.find(' ');
        std::string_view token = keys.substr(0, space);
        keys = space == std::string_view::npos ? std::string_view() : keys.substr(space + 1);
        if (token.front() == '\'') {
            for (const char16_t c : Utf16(token.substr(1, token.size() - 2)))
                edit.Type(std::u16string(1, c));
            continue;
        }
        unsigned modifiers = kNoModifier;
        for (;;) {
            if (token.starts_with("Ctrl+")) {
                modifiers |= kCtrl;
                token.remove_prefix(5);
            } else if (token.starts_with("Shift+")) {
                modifiers |= kShift;
                token.remove_prefix(6);
            } else if (token.starts_with("Alt+")) {
                modifiers |= kAlt;
                token.remove_prefix(4);
            } else {
                break;
            }
        }
        const auto key = kKeys.find(token);
        ASSERT_NE(key, kKeys.end()) << token;
        const std::optional<EditAction> action = FindBinding(bindings, key->second, modifiers);
        ASSERT_TRUE(action.has_value()) << "unbound: " << token << " with " << modifiers;
        edit.Perform(*action, clipboard);
    }
}

void RunRows(std::span<const EditRow> rows, std::span<const KeyBinding> bindings) {
    for (const bool megabyte : {false, true}) {
        const std::u16string run = DigitRun(megabyte);
        for (const EditRow& row : rows) {
            SCOPED_TRACE(std::string(megabyte ? "megabyte: " : "short: ") + row.before + "  " +
                         row.keys);
            LineEdit edit;
            Clipboard clipboard;
            SetUpEdit(edit, Parse(row.before, run));
            Press(edit, clipboard, bindings, row.keys);
            EXPECT_EQ(Describe(edit, run), row.after);
        }
    }
}

TEST(LineEdit, KeysEditAsALineEditsOnShortAndLongTexts) {
    SCOPED_TRACE("X11");
    RunRows(kLineEditRows, X11LineEditBindings());
    SCOPED_TRACE("Windows");
    RunRows(kLineEditRows, WindowsEditBindings());
}

TEST(LineEdit, EachSystemsOwnBindings) {
    RunRows(kX11Rows, X11LineEditBindings());
    RunRows(kWindowsRows, WindowsEditBindings());
    EXPECT_FALSE(FindBinding(WindowsEditBindings(), EditKey::U, kCtrl));
    EXPECT_FALSE(FindBinding(X11LineEditBindings(), EditKey::Y, kCtrl));
}

// Each change is reported once, after it is complete: an edit as the user's with what it took
// and gave, a replacement of the whole text as none, a caret move with the old caret.
TEST(LineEdit, OneNoticeForEachChange) {
    LineEdit edit;
    std::vector<EditNotice> notices;
    edit.SetObserver([&](const EditNotice& notice) { notices.push_back(notice); });
    edit.Replace(u"12");
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].replaced);
    EXPECT_FALSE(notices[0].edited);
    EXPECT_TRUE(notices[0].TextChanged());

    edit.Replace(u"12", true);  // the same text again: announced all the same, unchanged
    ASSERT_EQ(notices.size(), 2U);
    EXPECT_TRUE(notices[1].replaced);
    EXPECT_FALSE(notices[1].TextChanged());

    edit.Append(u"34", true);
    ASSERT_EQ(notices.size(), 3U);
    ASSERT_EQ(notices[2].changes.size(), 1U);
    EXPECT_EQ(notices[2].changes[0].removed, u"12");  // the old text, kept as asked
    EXPECT_EQ(notices[2].changes[0].inserted, 4U);
    EXPECT_EQ(edit.Cursor(), 4U);

    edit.SetSelection(1, 3);
    ASSERT_EQ(notices.size(), 4U);
    EXPECT_FALSE(notices[3].TextChanged());
    EXPECT_EQ(notices[3].oldCursor, 4U);
    edit.SetSelection(1, 3);  // no change, no notice
    EXPECT_EQ(notices.size(), 4U);

    edit.Type(u"9");
    ASSERT_EQ(notices.size(), 5U);
    EXPECT_TRUE(notices[4].edited);
    ASSERT_EQ(notices[4].changes.size(), 1U);
    EXPECT_EQ(notices[4].changes[0].at, 1U);
    EXPECT_EQ(notices[4].changes[0].removed, u"23");
    EXPECT_EQ(notices[4].changes[0].inserted, 1U);

    edit.Undo();
    ASSERT_EQ(notices.size(), 6U);
    EXPECT_TRUE(notices[5].edited);
    EXPECT_EQ(notices[5].changes[0].removed, u"9");
    EXPECT_EQ(edit.Text(), u"1234");
    EXPECT_EQ(edit.SelectedText(), u"23");

    // Nothing to do, nothing reported.
    edit.Replace(u"");
    notices.clear();
    edit.Backspace();
    edit.Delete();
    edit.Undo();
    edit.Redo();
    EXPECT_TRUE(notices.empty());
}

// A replacement is no edit: it leaves nothing to undo, and nothing to redo either.
TEST(LineEdit, ReplacementLeavesNothingToUndo) {
    for (const bool megabyte : {false, true}) {
        SCOPED_TRACE(megabyte ? "megabyte" : "short");
        LineEdit edit;
        edit.Replace(u"1");
        edit.Type(u"2");
        edit.Type(u"3");
        edit.Undo();
        EXPECT_TRUE(edit.CanRedo());
        edit.Replace(DigitRun(megabyte));
        EXPECT_FALSE(edit.CanUndo());
        EXPECT_FALSE(edit.CanRedo());
        edit.Undo();
        EXPECT_EQ(edit.Text(), DigitRun(megabyte));
        EXPECT_EQ(edit.Cursor(), edit.Size());
        // A digit key's append keeps the caret at the end.
        edit.Append(u"7");
        EXPECT_EQ(edit.Cursor(), edit.Size());
        EXPECT_EQ(edit.Text().back(), u'7');
    }
}

// What the user typed stays as typed, a lone surrogate included.
TEST(LineEdit, LoneSurrogatesStayAsTyped) {
    LineEdit edit;
    edit.Type(u"1");
    edit.Type(std::u16string(1, u'\xD83D'));
    edit.Append(u"2");
    EXPECT_EQ(edit.Text(), (std::u16string{u'1', u'\xD83D', u'2'}));
    // A cluster of its own: the caret stops on either side of it.
    edit.CursorBackward(false);
    EXPECT_EQ(edit.Cursor(), 2U);
    edit.CursorBackward(false);
    EXPECT_EQ(edit.Cursor(), 1U);
}

// A double click selects the word under the pointer, or the one before the blank it points at.
TEST(LineEdit, WordUnderThePointer) {
    const struct {
        const char* before;
        std::size_t at;
        const char* after;
    } rows[] = {
        {"12 345 6|", 4, "12 ^345| 6"}, {"12 345 6|", 7, "12 345 ^6|"},
        {"12 345 6|", 6, "12 ^345| 6"}, {"12 345 6|", 0, "^12| 345 6"},
        {"1+2|", 1, "1^+|2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        LineEdit edit;
        SetUpEdit(edit, Parse(row.before, u"567"));
        edit.SelectWordAt(row.at);
        EXPECT_EQ(Describe(edit, u"567"), row.after);
    }
}

// A layout in which every character is 10 pixels wide, which counts how often it is laid out.
class EvenLayout final : public LineLayout {
  public:
    explicit EvenLayout(const LineEdit& edit) : edit_(edit) {}
    void LayOut(std::size_t start, std::size_t end) override {
        start_ = start;
        end_ = end;
        ++layouts;
    }
    double XOf(std::size_t position) const override {
        return 10.0 * static_cast<double>(std::clamp(position, start_, end_) - start_);
    }
    double CaretX() const override { return XOf(edit_.Cursor()); }
    double NaturalWidth() const override { return 10.0 * static_cast<double>(end_ - start_); }
    int layouts = 0;

  private:
    const LineEdit& edit_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

// The shown part: the whole of a short text, a window around the caret of a long one, laid out
// again only when the caret comes near its edge or the text changes; the scroll offset keeps
// the caret in the line.
TEST(LineEdit, ShowsThePartAroundTheCaret) {
    LineEdit edit;
    EvenLayout layout(edit);
    const LineMetrics metrics{241, 233, 100, 0, 0};
    const auto caretX = [&] { return layout.CaretX() - edit.Shown().scroll; };

    edit.Replace(u"12");
    edit.UpdateView(layout, metrics);
    EXPECT_EQ(edit.Shown().start, 0U);
    EXPECT_EQ(edit.Shown().end, 2U);
    EXPECT_EQ(edit.Shown().scroll, 0);

    // 60 digits: the caret at the end, and the last digits in view.
    std::u16string sixty(60, u'7');
    edit.Replace(sixty);
    edit.UpdateView(layout, metrics);
    EXPECT_EQ(edit.Cursor(), 60U);
    EXPECT_GE(caretX(), 0);
    EXPECT_LT(caretX(), metrics.lineWidth);
    EXPECT_GT(edit.Shown().scroll, 0);
    edit.Home(false);
    edit.UpdateView(layout, metrics);
    EXPECT_EQ(edit.Shown().scroll, 0);

    // A megabyte: only a window is laid out, and a caret move within it lays out nothing.
    const std::u16string long_text = u"abc " + DigitRun(true);
    edit.Replace(long_text);
    edit.UpdateView(layout, metrics);
    const LineEdit::View end = edit.Shown();
    EXPECT_EQ(end.end, long_text.size());
    EXPECT_LE(end.end - end.start, 2 * metrics.reach + 512);
    EXPECT_GE(caretX(), 0);
    EXPECT_LT(caretX(), metrics.lineWidth);
    const int before = layout.layouts;
    for (int i = 0; i < 10; ++i) {
        edit.CursorBackward(false);
        edit.UpdateView(layout, metrics);
    }
    EXPECT_EQ(layout.layouts, before);
    EXPECT_GE(caretX(), 0);
    edit.Home(false);
    edit.UpdateView(layout, metrics);
    EXPECT_EQ(edit.Shown().start, 0U);
    EXPECT_LT(edit.Shown().end, long_text.size());
    EXPECT_EQ(edit.Shown().scroll, 0);
    // Only after a letter is the part cut where it could be: here no letter is near, so any
    // cluster's edge will do.
    edit.End(false);
    edit.UpdateView(layout, metrics);
    EXPECT_GT(edit.Shown().start, 4U);
}

}  // namespace
}  // namespace tsifromer
