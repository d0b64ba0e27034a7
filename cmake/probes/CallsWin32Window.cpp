// Must not compile under ToolkitFree.h: a window function of the Win32 API, after windows.h.
#include <windows.h>

int ProbeCallsWin32Window() {
    return MessageBoxW(nullptr, L"", L"", 0);
}
