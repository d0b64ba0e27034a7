// What the window tests may set in the program built for them (tsifromer_testhooks.exe, with
// TestHooks.cpp); the product (NoTestHooks.cpp) takes none of it.
#pragma once

#include <windows.h>

namespace tsifromer {

// Makes the separator function give this separator from now on, as if the user's setting had
// changed; answers whether this program takes it.
bool SetSeparatorForTests(char separator);

// A change of density as the tests send it to a form: WM_COPYDATA, which reaches a window of
// another process with its data, carrying kDensityChangeTag and the new density with the
// suggested rectangle (WM_DPICHANGED's own pointer does not cross processes). Answers whether
// this program takes it, and then the density and rectangle.
inline constexpr ULONG_PTR kDensityChangeTag = 0x54445049;  // "IPDT"
struct DensityChange {
    int dpi;
    RECT suggested;
};
bool DensityChangeForTests(const COPYDATASTRUCT& data, DensityChange& change);

}  // namespace tsifromer
