// The windows' density. The program runs on Windows 7 SP1 and later: the calls of later systems
// are looked up at run time, and without them every window has the system's density.
#pragma once

#include <windows.h>

namespace tsifromer {

inline constexpr int kLayoutDpi = 96;

// The system's pixels per inch, as the screen's device context gives them.
int SystemDpi();
// The window's own (GetDpiForWindow where there is one), else the system's.
int WindowDpi(HWND window);
// A length of the layout (96 pixels per inch) at a density, rounded to the nearest pixel.
int Scaled(int length, int dpi);
// A system metric at a density (GetSystemMetricsForDpi where there is one, else the system's
// metric scaled from the system's density).
int SystemMetricAt(int index, int dpi);

}  // namespace tsifromer
