// The colours of both windows' texts and backgrounds, normally and under the system's high
// contrast themes, with the contrast each text has against what it stands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/model/Colours.h"
#include "ui/model/Layout.h"

namespace tsifromer::layout {
namespace {

// Every text that stands on a window's own background: the display's label, the About labels
// and heading. (The buttons and the display's field are drawn in the system's button and field
// colours.)
struct TextOnWindow {
    std::string what;
    const WindowRow& window;
    FontSpec font;
};
std::vector<TextOnWindow> TextsOnWindows() {
    std::vector<TextOnWindow> texts{{"the display's label", kForm1, kForm1.font}};
    for (const LabelRow& row : kForm2Labels)
        texts.push_back({std::string(row.name), kForm2, row.font});
    return texts;
}

TEST(Colours, ContrastRatioIsTheGuidelinesOne) {
    struct Case {
        const char* what;
        Rgb first, second;
        double ratio;
    };
    const Case cases[] = {
        {"black on white, the greatest", {0, 0, 0}, {255, 255, 255}, 21.0},
        {"a colour on itself", kSkyBlue, kSkyBlue, 1.0},
        {"white on sky blue", {255, 255, 255}, kSkyBlue, 1.70},
        {"black on sky blue", {0, 0, 0}, kSkyBlue, 12.33},
        {"red on sky blue", kRed, kSkyBlue, 2.35},
        {"mid grey on white, just below the text minimum", {119, 119, 119}, {255, 255, 255}, 4.48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.005);
        EXPECT_DOUBLE_EQ(ContrastRatio(c.first, c.second), ContrastRatio(c.second, c.first));
    }
}

TEST(Colours, NormallyTheStoredColoursWithTheSystemsWindowText) {
    const SystemColours system{
        .highContrast = false, .window = {30, 30, 30}, .windowText = {250, 250, 250}};
    EXPECT_EQ(BackgroundOf(kForm1, system), kSkyBlue);
    EXPECT_EQ(BackgroundOf(kForm2, system), kSkyBlue);
    EXPECT_EQ(TextColourOf(kWindowFont, system), system.windowText);
    EXPECT_EQ(TextColourOf(kHeadingFont, system), kRed);
}

TEST(Colours, UnderHighContrastEveryTextHasTheSystemsPairAndEnoughContrast) {
    struct Theme {
        const char* what;
        Rgb window, windowText;
    };
    // Windows' own high-contrast themes, and a light one with dark grey text.
    const Theme themes[] = {
        {"black", {0, 0, 0}, {255, 255, 255}},
        {"white", {255, 255, 255}, {0, 0, 0}},
        {"aquatic", {32, 32, 32}, {255, 255, 255}},
        {"desert", {255, 250, 239}, {61, 61, 61}},
    };
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.what);
        const SystemColours system{
            .highContrast = true, .window = theme.window, .windowText = theme.windowText};
        for (const TextOnWindow& text : TextsOnWindows()) {
            SCOPED_TRACE(text.what);
            const Rgb background = BackgroundOf(text.window, system);
            const Rgb colour = TextColourOf(text.font, system);
            EXPECT_EQ(background, theme.window);
            EXPECT_EQ(colour, theme.windowText);
            EXPECT_GE(ContrastRatio(colour, background), kTextContrast);
        }
    }
}

// What high contrast is for: the same dark theme without it leaves the window text on sky blue.
TEST(Colours, WithoutHighContrastADarkThemesTextOnSkyBlueFallsShort) {
    const SystemColours dark{
        .highContrast = false, .window = {0, 0, 0}, .windowText = {255, 255, 255}};
    EXPECT_LT(ContrastRatio(TextColourOf(kUnderlinedFont, dark), BackgroundOf(kForm2, dark)),
              kTextContrast);
    const SystemColours on{
        .highContrast = true, .window = {0, 0, 0}, .windowText = {255, 255, 255}};
    EXPECT_GE(ContrastRatio(TextColourOf(kUnderlinedFont, on), BackgroundOf(kForm2, on)),
              kTextContrast);
}

}  // namespace
}  // namespace tsifromer::layout
