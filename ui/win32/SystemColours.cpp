/*
 * Asks Windows anew on each call, keeping nothing between calls, and hands the answers over as the
 * model's own colour type.
 */
#include "ui/win32/SystemColours.h"

#include <windows.h>

namespace tsifromer {

namespace {

layout::Rgb RgbOf(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

}  // namespace

layout::SystemColours CurrentSystemColours() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    // A failed query counts as high contrast off.
    const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                    (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    return {.highContrast = on,
            .window = RgbOf(GetSysColor(COLOR_WINDOW)),
            .windowText = RgbOf(GetSysColor(COLOR_WINDOWTEXT))};
}

}  // namespace tsifromer
