#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/model/Layout.h"

namespace tsifromer::layout {
namespace {

struct WindowsOnScreen {
    std::string_view screen;
    double scale;
    Rect available;
    Rect main;
    Rect about;
};

// Both windows as they open: the main window at its stored place, the About window against its
// right edge; whatever would reach past the available area moved back just far enough.
TEST(WindowPlacement, WindowsKeepTheirScreenPlacesAndStayWhole) {
    const WindowsOnScreen cases[] = {
        {"1920x1080", 1, {0, 0, 1920, 1080}, {459, 310, 297, 256}, {756, 310, 281, 280}},
        {"1920x1080", 1.5, {0, 0, 1920, 1080}, {459, 310, 446, 384}, {905, 310, 422, 420}},
        {"1920x1080", 2, {0, 0, 1920, 1080}, {459, 310, 594, 512}, {1053, 310, 562, 560}},
        // Only the About window is too far right; it overlaps the main window rather than leave
        // the screen.
        {"1280x1024", 1.5, {0, 0, 1280, 1024}, {459, 310, 446, 384}, {858, 310, 422, 420}},
        {"1280x1024", 2, {0, 0, 1280, 1024}, {459, 310, 594, 512}, {718, 310, 562, 560}},
        {"1280x1024", 2.5, {0, 0, 1280, 1024}, {459, 310, 743, 640}, {577, 310, 703, 700}},
        {"1920x1080", 3, {0, 0, 1920, 1080}, {459, 310, 891, 768}, {1077, 240, 843, 840}},
        {"1024x768", 2, {0, 0, 1024, 768}, {430, 256, 594, 512}, {462, 208, 562, 560}},
        // A panel along the top and a dock on the left.
        {"1366x768 panels", 2, {48, 32, 1318, 736}, {459, 256, 594, 512}, {804, 208, 562, 560}},
        // Larger than the area: the top-left part shows.
        {"800x600", 4, {0, 0, 800, 600}, {0, 0, 1188, 1024}, {0, 0, 1124, 1120}},
        {"second monitor", 1, {1920, 0, 1280, 1024}, {1920, 310, 297, 256}, {2217, 310, 281, 280}},
    };
    for (const WindowsOnScreen& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " at " + std::to_string(c.scale));
        const Rect main = PlaceOnScreen({kForm1.outer, c.scale, c.available});
        EXPECT_EQ(main, c.main);
        const Rect about = PlaceOnScreen({StoredBeside(main, kForm2.outer), c.scale, c.available});
        EXPECT_EQ(about, c.about);
    }
}

TEST(WindowPlacement, AboutWindowIsStoredAgainstTheMainWindow) {
    EXPECT_EQ(StoredBeside(kForm1.outer, kForm2.outer), kForm2.outer);
}

TEST(ScaleFactor, ImpossibleFactorsAreNamed) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1", ""},
        {" 1.5\n", ""},
        {"+1.25", ""},
        {"0.1", ""},
        {"20", ""},
        {"", ""},
        {"0", "not a positive number"},
        {"-0", "not a positive number"},
        {"-1.5", "not a positive number"},
        {"-1e400", "not a positive number"},
        {"-inf", "not a positive number"},
        {"abc", "not a number"},
        {"1,5", "not a number"},
        {"2x", "not a number"},
        {"0x2", "not a number"},
        {"+-1", "not a number"},
        {"+", "not a number"},
        {"nan", "not a number"},
        {"-nan", "not a number"},
        {"inf", "outside 0.1 to 20"},
        {"1e400", "outside 0.1 to 20"},
        {"1e-400", "outside 0.1 to 20"},
        {"1e-300", "outside 0.1 to 20"},
        {"0.01", "outside 0.1 to 20"},
        {"21", "outside 0.1 to 20"},
    };
    for (const auto& [text, problem] : cases) EXPECT_EQ(ScaleFactorProblem(text), problem) << text;
}

}  // namespace
}  // namespace tsifromer::layout
