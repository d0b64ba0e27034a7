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

struct MonitorMove {
    std::string_view what;
    Rect outer;
    Rect from;
    Rect to;
    Rect toAvailable;
    Rect moved;
};

// A window shown again on the active window's monitor: the same offset from the monitor's
// top-left corner, the same size, whole within the area there.
TEST(WindowPlacement, WindowShownAgainMovesToTheActiveWindowsMonitorAtItsOffset) {
    constexpr Rect kPrimary{0, 0, 1920, 1080};
    constexpr Rect kPrimaryWork{0, 0, 1920, 1040};  // a task bar along the bottom
    constexpr Rect kRight{1920, 0, 1280, 1024};
    constexpr Rect kLeft{-1280, 0, 1280, 1024};
    constexpr Rect kAbove{0, -900, 1600, 900};
    const MonitorMove cases[] = {
        // clang-format off
        {"to the right",            {756, 310, 281, 280},    kPrimary, kRight,   kRight,       {2676, 310, 281, 280}},
        {"and back",                {2676, 310, 281, 280},   kRight,   kPrimary, kPrimaryWork, {756, 310, 281, 280}},
        {"to the left",             {756, 310, 281, 280},    kPrimary, kLeft,    kLeft,        {-524, 310, 281, 280}},
        {"above",                   {756, 310, 281, 280},    kPrimary, kAbove,   kAbove,       {756, -590, 281, 280}},
        {"past the right edge",     {1700, 310, 281, 280},   kPrimary, kRight,   kRight,       {2919, 310, 281, 280}},
        {"past the bottom edge",    {756, 900, 281, 280},    kPrimary, kRight,   kRight,       {2676, 744, 281, 280}},
        {"onto the task bar",       {2676, 900, 281, 280},   kRight,   kPrimary, kPrimaryWork, {756, 760, 281, 280}},
        // The top-left corner stays in the area too: a dock along the left edge.
        {"beside a dock",           {10, 310, 281, 280},     kPrimary, kRight,   {1984, 0, 1216, 1024}, {1984, 310, 281, 280}},
        {"larger than the monitor", {100, 100, 1500, 1100},  kPrimary, kRight,   kRight,       {1920, 0, 1500, 1100}},
        // clang-format on
    };
    for (const MonitorMove& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        EXPECT_EQ(MovedToMonitor(c.outer, c.from, c.to, c.toAvailable), c.moved);
    }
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
