// A hook of the kind that keyboard-layout switchers, hot-key tools and screen-reader helpers load
// into every thread with windows: each message the thread takes from its queue, it leaves the
// x87 control word at 007F hex (24-bit precision, every condition masked), and says so on the
// event the test waits for.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK
    ForeignWordHook(int code, WPARAM wParam, LPARAM lParam) {
    const unsigned short word = 0x007F;
    asm volatile("fldcw %0" ::"m"(word));
    static const HANDLE loaded =
        OpenEventW(EVENT_MODIFY_STATE, FALSE, L"TsifromerForeignWordLoaded");
    if (loaded != nullptr) SetEvent(loaded);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
