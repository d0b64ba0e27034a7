// The system's colour setting as the windows take it: whether high contrast is on
// (SPI_GETHIGHCONTRAST), and the window and window-text colours (COLOR_WINDOW,
// COLOR_WINDOWTEXT). Read at each paint, so that a change (WM_SYSCOLORCHANGE,
// WM_SETTINGCHANGE) shows at the next.
#pragma once

#include "ui/model/Colours.h"

namespace tsifromer {

layout::SystemColours CurrentSystemColours();

}  // namespace tsifromer
