// What the windows do, as a user meets it: sequences of actions with what must follow. Every
// window layer's tests run every row through a small driver of their own, and so does the
// application model's test, so that the layers cannot drift apart.
//
// Actions, separated by blanks:
//   7  +  sqr  с  …     a mouse click on the main window's button of that caption (it takes
//                       the focus); "с" is the Cyrillic clear key
//   [TEXT]              the user typing TEXT over the display
//   Enter  Space        the key, to the control that has the focus
//   menu:N12            the menu item of that name chosen
//   about:ОК            a click on the About window's button
//   close:Form1         the window closed by its close box
//   fpu:007F            foreign code (a hook, a driver) leaves that x87 control word loaded
//                       between two commands
//   { … }               what happens while the box that the action before brought up is
//                       shown: post:7 (a click posted to the button "7", as an accessibility
//                       action or a BM_CLICK makes it) and, last, how the box is closed: OK (its
//                       button clicked), Enter, Escape or Space; a box with no braces is closed
//                       by OK
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsifromer::behaviour {

struct Row {
    std::string_view name;
    std::string actions;
    // What follows: the display's text, "," standing for the decimal separator in force; the
    // texts of the boxes shown, in order; the control with the focus (its row's name) and the
    // active window ("Form1", "Form2"), each unchecked when empty; whether the program ended.
    std::string display;
    std::vector<std::string> boxes;
    std::string_view focus;
    std::string_view active;
    bool ends = false;
};

inline const std::string kDivisionByZero = "Floating point division by zero.";
inline const std::string kInvalidOperation = "Invalid floating point operation.";
inline const std::string kEmptyIsNoNumber = "'' is not a valid floating point value.";

// Display texts of 65 letters, narrow and of the widest, and the boxes that quote their first
// 64 with nothing added.
inline std::string Repeated(std::string_view letter, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += letter;
    return text;
}
inline const std::string kLongText = Repeated("a", 65);
inline const std::string kLongTextBox =
    "'" + Repeated("a", 64) + "\u2026' is not a valid floating point value.";
inline const std::string kLongWideText = Repeated("Ж", 65);
inline const std::string kLongWideTextBox =
    "'" + Repeated("Ж", 64) + "\u2026' is not a valid floating point value.";

inline const std::vector<Row> kRows = {
    {"chains compute strictly left to right", "1 2 + 3 * 2 =", "30", {}, "Button21", "Form1"},
    {"Enter after a box closed by Enter shows the same box again",
     "5 / 0 = {Enter} Enter {Escape}",
     "0",
     {kDivisionByZero, kDivisionByZero},
     "Button21",
     "Form1"},
    {"a box closed by Space gives the focus back to the button",
     "sqr {Space}",
     "",
     {kEmptyIsNoNumber},
     "Button16",
     "Form1"},
    {"a box closed by OK gives the focus back to the button",
     "0 / 0 = {OK}",
     "0",
     {kInvalidOperation},
     "Button21",
     "Form1"},
    {"a box closed by Escape gives the focus back to the button",
     "[12a] sqr {Escape}",
     "12a",
     {"'12a' is not a valid floating point value."},
     "Button16",
     "Form1"},
    {"clicks posted while a box is shown are dropped",
     "5 / 0 = {post:7 post:sqr OK}",
     "0",
     {kDivisionByZero},
     "Button21",
     "Form1"},
    {"clear then ctg posted while a box is shown open no second box",
     "sqr {post:с post:ctg Enter}",
     "",
     {kEmptyIsNoNumber},
     "Button16",
     "Form1"},
    {"a control word left by foreign code changes no quotient",
     "1 / 3 fpu:007F =",
     "0,333333333333333",
     {},
     "Button21",
     "Form1"},
    {"a control word left by foreign code changes no root",
     "2 fpu:007F sqrt",
     "1,4142135623731",
     {},
     "Button17",
     "Form1"},
    {"a long quote is cut with nothing added",
     "[" + kLongText + "] sqr",
     kLongText,
     {kLongTextBox},
     "Button16",
     "Form1"},
    {"a long quote of wide letters is cut with nothing added",
     "[" + kLongWideText + "] sqr",
     kLongWideText,
     {kLongWideTextBox},
     "Button16",
     "Form1"},
    {"closing About by its button gives the activation back with the focus",
     "7 menu:N12 about:ОК",
     "7",
     {},
     "Button1",
     "Form1"},
    {"closing About by its close box gives the activation back with the focus",
     "8 menu:N12 close:Form2",
     "8",
     {},
     "Button2",
     "Form1"},
    {"a fault with About open is reported in the main window",
     "menu:N12 sqr",
     "",
     {kEmptyIsNoNumber},
     "Button16",
     "Form1"},
    {"Exit ends the program with About open", "menu:N12 menu:N2", "", {}, "", "", true},
    {"closing the main window ends the program", "4 close:Form1", "4", {}, "", "", true},
};

// One action of a row, and for one that brings up a box what happens while it is shown.
struct Action {
    std::string word;
    std::vector<std::string> whileBoxShown;
};

inline std::vector<Action> Actions(std::string_view text) {
    std::vector<Action> actions;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    for (skipBlanks(); i < text.size(); skipBlanks()) {
        if (text[i] == '{' && !actions.empty()) {
            const std::size_t end = text.find('}', i);
            std::string_view group = text.substr(i + 1, end - i - 1);
            for (const Action& inner : Actions(group))
                actions.back().whileBoxShown.push_back(inner.word);
            i = end + 1;
            continue;
        }
        const std::size_t end = text[i] == '[' ? text.find(']', i) + 1 : text.find(' ', i);
        actions.push_back({std::string(text.substr(i, end - i)), {}});
        i = end == std::string_view::npos ? text.size() : end;
    }
    return actions;
}

// The display text as shown under a separator.
inline std::string WithSeparator(std::string_view display, char separator) {
    std::string shown(display);
    for (char& c : shown)
        if (c == ',') c = separator;
    return shown;
}

}  // namespace tsifromer::behaviour
