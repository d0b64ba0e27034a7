// The window tests see the screen in its own pixels, as the program, aware of its density, lays
// its windows out in them; the accessibility tree is read through COM.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include "ui/win32/tests/RunningProgram.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing touches no window
    // Looked up: the per-monitor form is Windows 10's, Wine 8 has it; the older call stands in.
    using SetAwareness = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto setAwareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (setAwareness == nullptr || !setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
        SetProcessDPIAware();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The test server has no window manager, for which Wine waits two seconds each time it
    // hides or destroys a window it lets one manage: the programs started from here draw their
    // frames themselves, as Wine's unmanaged windows do.
    static const wchar_t kUnmanaged[] = L"N";
    const tsifromer::testing::ScopedUserSetting unmanaged(L"Software\\Wine\\X11 Driver", L"Managed",
                                                          REG_SZ, kUnmanaged, sizeof kUnmanaged);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
