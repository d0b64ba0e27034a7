// The line edit's behaviour as a table both layers' tests run: the text, caret and selection
// before, the keys, and the state after, in the notation of the tests: '|' is the caret, '^' the
// other end of the selection, '~' a run of digits (a short one and a megabyte in turn); keys are
// written as "Ctrl+Shift+Left", "Del", or 'text' typed character by character.
#pragma once

namespace tsifromer {

struct EditRow {
    const char* before;
    const char* keys;
    const char* after;
};

// What a line edit does with these keys on either system.
inline constexpr EditRow kLineEditRows[] = {
    // The caret, and selecting with Shift.
    {"12~34|", "Left Left", "12~|34"},
    {"12~34|", "Home", "|12~34"},
    {"|12~34", "End", "12~34|"},
    {"12~3|4", "Ctrl+Home", "|12~34"},
    {"1|2~34", "Ctrl+Shift+End", "1^2~34|"},
    {"12~34|", "Left Left Shift+Home", "|12~^34"},
    {"12~3|4", "Shift+End Shift+Left Shift+Left", "12~|3^4"},
    {"12~34|", "Shift+Left Shift+Left Right", "12~34|"},
    {"^12~34|", "Left", "|12~34"},
    {"12~34|", "Ctrl+A", "^12~34|"},
    // By words: a run of digits is one word, separators another, blanks go with the word before
    // them.
    {"|12 ~ 7", "Ctrl+Right", "12 |~ 7"},
    {"|12 ~ 7", "Ctrl+Right Ctrl+Right", "12 ~ |7"},
    {"12 ~ 7|", "Ctrl+Left Ctrl+Left", "12 |~ 7"},
    {"12 ~ 7|", "Ctrl+Shift+Left Ctrl+Shift+Left", "12 |~ 7^"},
    {"1,~|", "Ctrl+Left Ctrl+Left", "1|,~"},
    // Typing, Backspace and Delete, over a selection too.
    {"12~34|", "'9'", "12~349|"},
    {"12~34|", "Backspace Backspace '9'", "12~9|"},
    {"12~34|", "Home Del Del", "|~34"},
    {"12~34|", "Shift+Left Shift+Left '0'", "12~0|"},
    {"12~34|", "Ctrl+A '5'", "5|"},
    {"^12~34|", "Backspace", "|"},
    // A grapheme cluster moves and goes whole by Delete; Backspace takes one code point.
    {"|e\u0301~", "Right", "e\u0301|~"},
    {"|e\u0301~", "Del", "|~"},
    {"e\u0301|~", "Backspace", "e|~"},
    {"~\U0001F600|", "Left", "~|\U0001F600"},
    {"~\U0001F600|", "Backspace", "~|"},
    {"|\U0001F1F7\U0001F1FA\U0001F1F7\U0001F1FA~", "Right",
     "\U0001F1F7\U0001F1FA|\U0001F1F7\U0001F1FA~"},
    {"~\U0001F469\u200D\U0001F4BB|", "Left", "~|\U0001F469\u200D\U0001F4BB"},
    {"|\u1100\u1161\u11A8~", "Del", "|~"},
    {"~\r\n|", "Left", "~|\r\n"},
    // Undo steps as a line edit's: a run of typing, a run of Backspace, a run of Delete; a caret
    // move ends a run; a replaced selection comes back selected.
    {"12~34|", "'5' '6' Ctrl+Z", "12~34|"},
    {"12~34|", "'5' Left '6' Ctrl+Z", "12~34|5"},
    {"12~|", "'3' Ctrl+A Right '4' Ctrl+Z", "12~3|"},
    {"12~34|", "Ctrl+A '5' '6' Ctrl+Z", "^12~34|"},
    {"12~34|", "Backspace Backspace Backspace Ctrl+Z", "12~34|"},
    {"~|", "'abc' Backspace 'd' Ctrl+Z", "~ab|"},
    {"~|", "'abc' Backspace 'd' Ctrl+Z Ctrl+Z", "~abc|"},
    {"~|", "'abc' Backspace 'd' Ctrl+Z Ctrl+Z Ctrl+Z", "~|"},
    {"~|34", "Del Del Backspace Ctrl+Z", "~|"},
    {"~|34", "Del Del Backspace Ctrl+Z Ctrl+Z", "~|34"},
    // The clipboard: a cut and a paste are steps of their own.
    {"12~34|", "Shift+Left Shift+Left Ctrl+X Home Ctrl+V", "34|12~"},
    {"12~34|", "Ctrl+A Ctrl+C End Ctrl+V", "12~3412~34|"},
    {"12~34|", "Shift+Home Shift+Del", "|"},
    {"12~34|", "Shift+Left Ctrl+Ins Home Shift+Ins", "4|12~34"},
    {"12~34|", "Shift+Left Ctrl+X Ctrl+Z", "12~3|4^"},
    {"12~|", "'3' Ctrl+A Ctrl+C End Ctrl+V '4' Ctrl+Z", "12~312~3|"},
    {"12~|", "'3' Ctrl+A Ctrl+C End Ctrl+V '4' Ctrl+Z Ctrl+Z", "12~3|"},
    {"12~34|", "Shift+Left Ctrl+X '5' Ctrl+Z", "12~3|"},
};

// Under X11: Ctrl+Shift+Z redoes; Ctrl+Backspace and Ctrl+Del delete by word, Ctrl+K to the
// end, and Ctrl+U the whole line, which goes to the clipboard.
inline constexpr EditRow kX11Rows[] = {
    {"12~34|", "'5' '6' Ctrl+Z Ctrl+Shift+Z", "12~3456|"},
    {"12 ~|", "Ctrl+Backspace", "12 |"},
    {"|12 ~", "Ctrl+Del", "|~"},
    {"12 |~", "Ctrl+K", "12 |"},
    {"12 ~|", "Ctrl+U", "|"},
    {"12 ~|", "Ctrl+U Ctrl+V Ctrl+V", "12 ~12 ~|"},
    {"12 ~|", "Ctrl+U Ctrl+Z", "^12 ~|"},
};

// The Edit control's: Alt+Backspace undoes, Ctrl+Del deletes to the end; redo by Ctrl+Y.
inline constexpr EditRow kWindowsRows[] = {
    {"12~34|", "'5' '6' Alt+Backspace", "12~34|"},
    {"12~34|", "'5' '6' Ctrl+Z Ctrl+Y", "12~3456|"},
    {"12 |~", "Ctrl+Del", "12 |"},
};

}  // namespace tsifromer
