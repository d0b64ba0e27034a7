// The windows at the screen's density: under Wine one value for the whole system, LogPixels,
// which a program reads as it starts, so each density is a run of its own (at-density.py); the
// plain run is at the prefix's own. A change of density is told to a window by
// WM_DPICHANGED, sent here as the system sends it when a window moves to a denser monitor.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "ui/model/Layout.h"
#include "ui/win32/tests/Calculator.h"

namespace tsifromer::testing {
namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The density the run is for (at-density.py), if it is for one.
std::optional<int> DensityOfTheRun() {
    const char* dpi = std::getenv("TSIFROMER_TEST_DPI");
    if (dpi == nullptr) return std::nullopt;
    return std::atoi(dpi);
}

int Scaled(int length, int dpi) {
    return static_cast<int>(std::lround(length * dpi / 96.0));
}

RECT RectOf(const layout::Rect& rect) {
    return {rect.left, rect.top, rect.Right(), rect.Bottom()};
}

layout::Rect LayoutRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

::testing::AssertionResult Whole(const RECT& window, const RECT& area) {
    if (window.left >= area.left && window.top >= area.top && window.right <= area.right &&
        window.bottom <= area.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << SameRect(window, area).message() << ": not within";
}

// Every control of a window at its row's place and size at the density.
void ExpectControlsAt(HWND form, int dpi) {
    std::vector<std::pair<HWND, layout::Rect>> controls;
    if (ClassOf(form) == kForm1Class) {
        controls.emplace_back(GetDlgItem(form, kDisplayId), layout::kDisplay.rect);
        for (std::size_t i = 0; i < layout::kForm1Buttons.size(); ++i)
            controls.emplace_back(GetDlgItem(form, kFirstButtonId + static_cast<int>(i)),
                                  layout::kForm1Buttons[i].rect);
    } else {
        controls.emplace_back(GetDlgItem(form, kFirstButtonId), layout::kForm2Button.rect);
        controls.emplace_back(GetDlgItem(form, kImageId), layout::kForm2Image.rect);
    }
    for (const auto& [control, rect] : controls) {
        SCOPED_TRACE(Utf8(TextOf(control)));
        ASSERT_NE(control, nullptr);
        const RECT expected{Scaled(rect.left, dpi), Scaled(rect.top, dpi),
                            Scaled(rect.left, dpi) + Scaled(rect.width, dpi),
                            Scaled(rect.top, dpi) + Scaled(rect.height, dpi)};
        EXPECT_TRUE(SameRect(RectInParent(control), expected));
    }
}

class NativeDensity : public CalculatorTest {
  protected:
    const int dpi_ = ScreenDpi();
};

TEST_F(NativeDensity, WindowsOpenScaledAndWholeOnTheScreen) {
    if (const std::optional<int> wanted = DensityOfTheRun()) {
        ASSERT_EQ(dpi_, *wanted) << "Wine did not take the run's density";
    }
    const double scale = dpi_ / 96.0;
    HWND form1 = calculator->form1;
    const RECT work = WorkAreaOf(form1);
    const layout::Rect placed1 =
        layout::PlaceOnScreen({layout::kForm1.outer, scale, LayoutRect(work)});
    EXPECT_TRUE(SameRect(ScreenRect(form1), RectOf(placed1)));
    EXPECT_TRUE(Whole(ScreenRect(form1), work));
    ExpectControlsAt(form1, dpi_);

    // About against the main window's right edge, as far as the screen allows.
    HWND form2 = calculator->ShowAbout();
    ASSERT_NE(form2, nullptr);
    const layout::Rect placed2 = layout::PlaceOnScreen(
        {layout::StoredBeside(placed1, layout::kForm2.outer), scale, LayoutRect(work)});
    EXPECT_TRUE(SameRect(ScreenRect(form2), RectOf(placed2)));
    EXPECT_TRUE(Whole(ScreenRect(form2), WorkAreaOf(form2)));
    ExpectControlsAt(form2, dpi_);
}

TEST_F(NativeDensity, DensityChangeLaysTheWindowOutAgainWholeOnItsMonitor) {
    HWND form2 = calculator->ShowAbout();
    ASSERT_NE(form2, nullptr);
    // Denser, or back to the layout's own where the run is already dense.
    const int next = dpi_ == 96 ? 192 : 96;
    for (HWND form : {calculator->form1, form2}) {
        SCOPED_TRACE(Utf8(ClassOf(form)));
        // The system suggests the window's size at the new density at its place: here that
        // takes it past the screen's edge, which the window does not follow.
        const RECT now = ScreenRect(form);
        const layout::Rect& stored = form == form2 ? layout::kForm2.outer : layout::kForm1.outer;
        const RECT suggested{now.left, now.top, now.left + Scaled(stored.width, next),
                             now.top + Scaled(stored.height, next)};
        // The message's rectangle is read in the program's memory.
        void* remote = VirtualAllocEx(calculator->program.Process(), nullptr, sizeof suggested,
                                      MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        ASSERT_NE(remote, nullptr);
        ASSERT_TRUE(WriteProcessMemory(calculator->program.Process(), remote, &suggested,
                                       sizeof suggested, nullptr));
        calculator->program.Deliver(form, WM_DPICHANGED, MAKEWPARAM(next, next),
                                    reinterpret_cast<LPARAM>(remote));
        VirtualFreeEx(calculator->program.Process(), remote, 0, MEM_RELEASE);

        const RECT after = ScreenRect(form);
        EXPECT_EQ(after.right - after.left, suggested.right - suggested.left);
        EXPECT_EQ(after.bottom - after.top, suggested.bottom - suggested.top);
        EXPECT_TRUE(Whole(after, WorkAreaOf(form)));
        ExpectControlsAt(form, next);
    }
}

}  // namespace
}  // namespace tsifromer::testing
