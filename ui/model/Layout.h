// The two windows as data: every control with its name, caption, accessible name, place, font,
// cursor, tab order and handler, the menu, the handlers with their commands, and the windows
// themselves. The accessible names are what a screen reader speaks, by meaning and in the
// interface's language ("Семь", not "7"); a label or a menu item is spoken by its own text. A
// toolkit layer builds the windows from these tables and adds only the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/Commands.h"
#include "ui/model/Handlers.h"

namespace tsifromer::layout {

// The program's title: the text of its task-bar entry and the caption of its error box.
inline constexpr std::string_view kApplicationTitle = "Цифромер";

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    constexpr int Right() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kSkyBlue{166, 202, 240};
inline constexpr Rgb kRed{255, 0, 0};

// A font as the windows store it. pixelHeight is the character height (the stored height -11
// is 11 here); a toolkit substitutes the closest installed family where this one is missing.
struct FontSpec {
    std::string_view family;
    int pixelHeight = 0;
    bool bold = false;
    bool underline = false;
    std::optional<Rgb> colour = std::nullopt;  // none: the window-text colour
    friend constexpr bool operator==(const FontSpec&, const FontSpec&) = default;
};

inline constexpr FontSpec kWindowFont{.family = "MS Sans Serif", .pixelHeight = 11};
inline constexpr FontSpec kSineFont{.family = "Arial", .pixelHeight = 13};  // Button19 alone
inline constexpr FontSpec kHeadingFont{
    .family = "MS Sans Serif", .pixelHeight = 19, .bold = true, .colour = kRed};
inline constexpr FontSpec kUnderlinedFont{
    .family = "MS Sans Serif", .pixelHeight = 11, .underline = true};

enum class Cursor { Arrow, IBeam, HandPoint };

struct WindowRow {
    std::string_view name;
    std::string_view caption;
    Rect outer;  // screen position and size, frame, caption bar and menu bar included
    Rgb background;
    FontSpec font;
};

// The display: a one-line field with a caption label above it.
struct EditRow {
    std::string_view name;
    std::string_view accessibleName;
    Rect rect;
    int tabOrder;
    Cursor cursor;
    std::string_view labelCaption;
    Rect labelRect;
};

// A push button of either window.
struct ButtonRow {
    std::string_view name;
    std::string_view caption;
    std::string_view accessibleName;
    Rect rect;
    int tabOrder;
    FontSpec font;
    Cursor cursor;
    const Handler* handler;
};

// One menu item. parent is empty for the items of the menu bar itself.
struct MenuRow {
    std::string_view name;
    std::string_view parent;
    std::string_view caption;
    const Handler* handler;  // none: the item only opens its menu
};

inline constexpr WindowRow kForm1{"Form1", "Цифромер", {459, 310, 297, 256}, kSkyBlue, kWindowFont};
inline constexpr EditRow kDisplay{"LabeledEdit1", "Дисплей", {24, 24, 241, 21}, 0,
                                  Cursor::IBeam,  " ",       {24, 8, 3, 13}};
// In tab order.
extern const std::array<ButtonRow, 23> kForm1Buttons;
// In menu order, each submenu's items following its menu-bar item.
extern const std::array<MenuRow, 15> kForm1Menu;
// The menu tree: the indices in the rows of one menu's items, in menu order; the menu bar's
// for an empty parent, none for an item that opens no menu.
std::vector<std::size_t> MenuItemsOf(std::span<const MenuRow> rows, std::string_view parent);

struct LabelRow {
    std::string_view name;
    std::string_view text;
    Rect rect;  // stored size; a label sizes itself to its text
    FontSpec font;
};

struct ImageRow {
    std::string_view name;
    std::string_view accessibleName;  // what the picture shows
    Rect rect;  // the picture's own size: shown unscaled from the top-left corner
};

inline constexpr WindowRow kForm2{
    "Form2", "О программе", {756, 310, 281, 280}, kSkyBlue, kWindowFont};
// From top to bottom.
extern const std::array<LabelRow, 6> kForm2Labels;
inline constexpr ImageRow kForm2Image{"Image1", "Калькулятор", {128, 48, 129, 145}};
// clang-format off
inline constexpr ButtonRow kForm2Button{"Button1", "ОК", "ОК", {176, 208, 75, 25}, 0, kWindowFont, Cursor::Arrow, &form2::Button1Click};
// clang-format on

// The area the controls cover, from the client area's top-left corner to the right and bottom
// edges of the outermost controls: below it a window needs scroll bars.
Size Form1ControlsExtent();
Size Form2ControlsExtent();

// Where a window opens. Its stored place is a point of the screen, in the screen's own pixels,
// and stays where it is at every density; its stored size is in the layout's pixels and grows
// with the screen's scale, the number of screen pixels a layout pixel takes.
struct Placement {
    Rect stored;  // the stored place (screen pixels) and outer size (layout pixels)
    double scale = 1.0;
    Rect available;  // the part of the window's screen that windows may cover, screen pixels
};

// The window's outer rectangle in screen pixels: its size scaled, at its stored place, moved
// left and up just far enough to be whole within the available area. Its top-left corner never
// leaves the area: a window larger than the area shows its top-left part, menu bar included.
Rect PlaceOnScreen(const Placement& placement);

// The stored place of a window that opens against another window's right edge, the top edges
// level: the About window's against the main window as placed (756,310 at scale 1).
Rect StoredBeside(const Rect& placedLeft, const Rect& stored);

// Where a hidden window goes when it is shown again while the active window lies on another
// monitor: onto that monitor, at the offset from its top-left corner that it had from its own
// monitor's, its size unchanged, and moved back just far enough to be whole within the area
// there that windows may cover (as PlaceOnScreen keeps it).
Rect MovedToMonitor(const Rect& outer, const Rect& fromMonitor, const Rect& toMonitor,
                    const Rect& toAvailable);

// Why a screen scale factor that a user set (its text, as in QT_SCALE_FACTOR) cannot be right,
// or empty when it can: a number from kLeastScale to kGreatestScale. Below them the windows
// shrink to a few pixels or to none, above them they are far larger than any screen; an empty
// text sets no factor.
inline constexpr double kLeastScale = 0.1;
inline constexpr double kGreatestScale = 20.0;
std::string ScaleFactorProblem(std::string_view text);

}  // namespace tsifromer::layout
