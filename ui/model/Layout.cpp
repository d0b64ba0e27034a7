/*
 * Holds the control tables of both windows and works out the geometry for placing them. The rows
 * point at handlers, so a button and the menu item for the same operation share one. The extent
 * functions fold the tables' rectangles into a single size. Placement goes through PlaceOnScreen,
 * which scales a stored size and then clamps its place; MovedToMonitor shifts a rectangle already
 * in screen pixels and reuses it. ScaleFactorProblem stands apart: it checks a factor's text and
 * returns a reason, or an empty string.
 */
#include "ui/model/Layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tsifromer/Version.h"

namespace tsifromer::layout {

// The rows name the handlers of their window.
using namespace form1;

// The digit group's columns stand 40 pixels apart, the operator group's too, with 48 pixels
// between the groups; rows are 32 pixels apart; "+" spans the two lower rows.
const std::array<ButtonRow, 23> kForm1Buttons{{
    // clang-format off
    {"Button1",  "7",    "Семь",              {24, 56, 33, 25},   1,  kWindowFont, Cursor::HandPoint, &Button1Click},
    {"Button2",  "8",    "Восемь",            {64, 56, 33, 25},   2,  kWindowFont, Cursor::HandPoint, &Button2Click},
    {"Button3",  "9",    "Девять",            {104, 56, 33, 25},  3,  kWindowFont, Cursor::HandPoint, &Button3Click},
    {"Button4",  "4",    "Четыре",            {24, 88, 33, 25},   4,  kWindowFont, Cursor::HandPoint, &Button4Click},
    {"Button5",  "5",    "Пять",              {64, 88, 33, 25},   5,  kWindowFont, Cursor::HandPoint, &Button5Click},
    {"Button6",  "6",    "Шесть",             {104, 88, 33, 25},  6,  kWindowFont, Cursor::HandPoint, &Button6Click},
    {"Button7",  "1",    "Один",              {24, 120, 33, 25},  7,  kWindowFont, Cursor::HandPoint, &Button7Click},
    {"Button8",  "2",    "Два",               {64, 120, 33, 25},  8,  kWindowFont, Cursor::HandPoint, &Button8Click},
    {"Button9",  "3",    "Три",               {104, 120, 33, 25}, 9,  kWindowFont, Cursor::HandPoint, &Button9Click},
    {"Button10", "0",    "Ноль",              {24, 152, 33, 25},  10, kWindowFont, Cursor::HandPoint, &Button10Click},
    // The caption is the Cyrillic small letter es.
    {"Button11", "с",    "Очистить",          {104, 152, 33, 25}, 11, kWindowFont, Cursor::HandPoint, &Button11Click},
    {"Button12", "+",    "Сложение",          {152, 120, 33, 57}, 12, kWindowFont, Cursor::HandPoint, &Button12Click},
    {"Button13", "-",    "Вычитание",         {192, 120, 33, 25}, 13, kWindowFont, Cursor::HandPoint, &Button13Click},
    {"Button14", "*",    "Умножение",         {152, 88, 33, 25},  14, kWindowFont, Cursor::HandPoint, &Button14Click},
    {"Button15", "/",    "Деление",           {192, 88, 33, 25},  15, kWindowFont, Cursor::HandPoint, &Button15Click},
    {"Button16", "sqr",  "Квадрат числа",     {152, 56, 33, 25},  16, kWindowFont, Cursor::HandPoint, &Button16Click},
    {"Button17", "sqrt", "Квадратный корень", {192, 56, 33, 25},  17, kWindowFont, Cursor::HandPoint, &Button17Click},
    {"Button18", ",",    "Запятая",           {64, 152, 33, 25},  18, kWindowFont, Cursor::HandPoint, &Button18Click},
    {"Button19", "sin",  "Синус",             {232, 56, 33, 25},  19, kSineFont,   Cursor::HandPoint, &Button19Click},
    {"Button21", "=",    "Равно",             {192, 152, 33, 25}, 20, kWindowFont, Cursor::HandPoint, &Button21Click},
    {"Button22", "cos",  "Косинус",           {232, 88, 33, 25},  21, kWindowFont, Cursor::HandPoint, &Button22Click},
    {"Button23", "tg",   "Тангенс",           {232, 120, 33, 25}, 22, kWindowFont, Cursor::HandPoint, &Button23Click},
    {"Button24", "ctg",  "Котангенс",         {232, 152, 33, 25}, 23, kWindowFont, Cursor::HandPoint, &Button24Click},
    // clang-format on
}};

// Matches direct children only, by parent name, so a tree is walked by calling again with an
// item's name. In kForm1Menu an empty parent gives 0, 2 and 13, and "N10" gives 14.
std::vector<std::size_t> MenuItemsOf(std::span<const MenuRow> rows, std::string_view parent) {
    std::vector<std::size_t> items;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].parent == parent) items.push_back(i);
    return items;
}

// Items are tied to their menu by the parent's name, so renaming a menu-bar item means changing
// the second column of its items too.
const std::array<MenuRow, 15> kForm1Menu{{
    {"N1", "", "Файл", nullptr},
    {"N2", "N1", "Выход", &N2Click},
    {"N3", "", "Действие", nullptr},
    {"N4", "N3", "Сложение", &Button12Click},
    {"N5", "N3", "Вычитание", &Button13Click},
    {"N6", "N3", "Умножение", &Button14Click},
    {"N7", "N3", "Деление", &Button15Click},
    {"N8", "N3", "Квадрат числа", &Button16Click},
    {"N9", "N3", "корень", &Button17Click},
    {"sin1", "N3", "sin", &Button19Click},
    {"cos1", "N3", "cos", &Button22Click},
    {"tg1", "N3", "tg", &Button23Click},
    {"ctg1", "N3", "ctg", &Button24Click},
    {"N10", "", "Помощь", nullptr},
    {"N12", "N10", "О программе", &N12Click},
}};

// The version row joins adjacent literals at compile time, so TSIFROMER_VERSION_TEXT has to expand
// to a string literal.
const std::array<LabelRow, 6> kForm2Labels{{
    {"Label1", "Цифромер", {72, 8, 125, 24}, kHeadingFont},
    {"Label6", "Версия " TSIFROMER_VERSION_TEXT, {8, 64, 73, 13}, kUnderlinedFont},
    {"Label2", "Разработчик", {8, 88, 65, 13}, kUnderlinedFont},
    {"Label3", "Кестрафел", {8, 112, 100, 13}, kUnderlinedFont},
    {"Label4", "Тестировщик", {8, 136, 69, 13}, kUnderlinedFont},
    {"Label5", "Кестрафел", {8, 160, 100, 13}, kUnderlinedFont},
}};

namespace {

// Grows the size to reach the rectangle's right and bottom edges and never shrinks it, so the
// order of the calls does not matter.
Size Extend(Size size, const Rect& rect) {
    return {std::max(size.width, rect.Right()), std::max(size.height, rect.Bottom())};
}

}  // namespace

// With the present tables this is 265 by 177: the display and the last button column both end at
// 265, the lowest buttons at 177.
Size Form1ControlsExtent() {
    Size size = Extend(Extend({}, kDisplay.rect), kDisplay.labelRect);
    for (const ButtonRow& button : kForm1Buttons) size = Extend(size, button.rect);
    return size;
}

// Gives 257 by 233: the picture reaches furthest right (128 + 129), the button furthest down (208
// + 25).
Size Form2ControlsExtent() {
    Size size = Extend(Extend({}, kForm2Image.rect), kForm2Button.rect);
    for (const LabelRow& label : kForm2Labels) size = Extend(size, label.rect);
    return size;
}

namespace {

// Where a window of a length starting at a place lies within [first, end): moved back just far
// enough to end by the end, never before the first.
int Within(int place, int length, int first, int end) {
    // The start is applied last so that it wins when the length exceeds the span. Between 0 and
    // 1024, a length of 281 at 756 moves back to 743; a length of 1200 gives -176 first and then
    // 0.
    return std::max(std::min(place, end - length), first);
}

int Scaled(int length, double scale) {
    return static_cast<int>(std::lround(length * scale));
}

}  // namespace

// The size is scaled before the clamping, which needs the final pixels. It is returned in full
// even when it exceeds the area; only the place is adjusted.
Rect PlaceOnScreen(const Placement& placement) {
    const Rect& area = placement.available;
    const int width = Scaled(placement.stored.width, placement.scale);
    const int height = Scaled(placement.stored.height, placement.scale);
    return {Within(placement.stored.left, width, area.left, area.Right()),
            Within(placement.stored.top, height, area.top, area.Bottom()), width, height};
}

// The place comes out in screen pixels while the size stays in layout pixels, the mix that
// Placement::stored expects, so the result still has to go through PlaceOnScreen.
Rect StoredBeside(const Rect& placedLeft, const Rect& stored) {
    return {placedLeft.Right(), placedLeft.top, stored.width, stored.height};
}

Rect MovedToMonitor(const Rect& outer, const Rect& fromMonitor, const Rect& toMonitor,
                    const Rect& toAvailable) {
    // Only the difference between the monitors' corners is added: a left of 2020 on a monitor
    // starting at 1920 becomes 100 on one starting at 0.
    const Rect offset{toMonitor.left + outer.left - fromMonitor.left,
                      toMonitor.top + outer.top - fromMonitor.top, outer.width, outer.height};
    // The size is already in screen pixels, hence 1.0; another factor would scale it a second
    // time.
    return PlaceOnScreen({offset, 1.0, toAvailable});
}

std::string ScaleFactorProblem(std::string_view text) {
    // As the toolkit reads it: blanks around the number, and a sign, allowed.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return {};
    std::string_view digits = text;
    // from_chars accepts a minus but no plus, so one plus is dropped here. Without the check for a
    // second sign, "+-2" would be read as -2 and reported as not positive instead of not a number.
    // A lone "+" leaves an empty view, which from_chars rejects below.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            return "not a number";
    }
    double factor = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), factor);
    const bool outOfRange = error == std::errc::result_out_of_range;
    // Comparing end with the end of the text refuses leftovers, as in "1.5x". NaN needs its own
    // test because it would slip through each comparison below.
    if ((error != std::errc() && !outOfRange) || end != digits.data() + digits.size() ||
        std::isnan(factor))
        return "not a number";
    // A number beyond a double, too large or too near zero, is a number all the same.
    if (digits.front() == '-' || (!outOfRange && factor <= 0)) return "not a positive number";
    // After a range error factor holds no parsed value, so the flag has to decide: "1e999" ends
    // here through it, "inf" through the upper limit.
    if (outOfRange || factor < kLeastScale || factor > kGreatestScale) {
        char range[64];
        std::snprintf(range, sizeof range, "outside %g to %g", kLeastScale, kGreatestScale);
        return range;
    }
    return {};
}

}  // namespace tsifromer::layout
