/*
 * Measures the pixel density of the system or a window and converts the layout's lengths and the
 * system's metrics to it. The newer user32 calls are looked up once and kept in function statics;
 * where one is missing, the answer is worked out from SystemDpi, which is also read only once.
 */
#include "ui/win32/Dpi.h"

#include <cmath>

namespace tsifromer {

namespace {

// An entry of user32 that older systems lack, or null.
template <class Function>
Function User32Entry(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    // GetProcAddress returns every entry as one function type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

}  // namespace

int SystemDpi() {
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int pixels = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : kLayoutDpi;
        if (screen != nullptr) ReleaseDC(nullptr, screen);
        // Never zero, since SystemMetricAt divides by it.
        return pixels > 0 ? pixels : kLayoutDpi;
    }();
    return dpi;
}

int WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Entry<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // Zero is the answer for an invalid window.
        if (dpi != 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

int Scaled(int length, int dpi) {
    // A length of 5 at 120 gives 6.25, so 6.
    return static_cast<int>(std::lround(length * (static_cast<double>(dpi) / kLayoutDpi)));
}

int SystemMetricAt(int index, int dpi) {
    static const auto getSystemMetricsForDpi =
        User32Entry<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (getSystemMetricsForDpi != nullptr)
        return getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    // A metric of 16 at a system density of 96 becomes 24 at 144.
    return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

}  // namespace tsifromer
