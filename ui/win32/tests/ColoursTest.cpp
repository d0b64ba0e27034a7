// The windows' colours as the screen shows them: the stored sky blue normally, and under the
// system's high contrast the system's window colour, repainted when the setting changes.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/model/Layout.h"
#include "ui/win32/tests/Calculator.h"

namespace tsifromer::testing {
namespace {

// What the screen shows at a point of a window's client area.
COLORREF ShownAt(HWND window, POINT point) {
    ClientToScreen(window, &point);
    HDC screen = GetDC(nullptr);
    const COLORREF shown = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return shown;
}

bool HighContrastOn() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool SetHighContrast(bool on) {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    contrast.dwFlags = on ? HCF_HIGHCONTRASTON : 0;
    return SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast,
                                 SPIF_SENDCHANGE) &&
           HighContrastOn() == on;
}

class NativeColours : public CalculatorTest {};

TEST_F(NativeColours, ClientAreaIsSkyBlueAndUnderHighContrastTheSystemsWindowColour) {
    ASSERT_FALSE(HighContrastOn()) << "the prefix has high contrast on";
    // Near the client area's top-left corner, where no control stands.
    const POINT empty{2, 2};
    const layout::Rgb sky = layout::kSkyBlue;
    EXPECT_TRUE(WaitFor([&] {
        return ShownAt(calculator->form1, empty) == RGB(sky.red, sky.green, sky.blue);
    })) << "shown: "
        << std::hex << ShownAt(calculator->form1, empty);

    if (!SetHighContrast(true))
        GTEST_SKIP() << "skipped: the system does not turn high contrast on (Wine 8 keeps no "
                        "SPI_SETHIGHCONTRAST); the sky blue is shown";
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const bool repainted = WaitFor([&] { return ShownAt(calculator->form1, empty) == window; });
    SetHighContrast(false);
    EXPECT_TRUE(repainted) << "the window colour " << std::hex << window << " is not shown";
}

}  // namespace
}  // namespace tsifromer::testing
