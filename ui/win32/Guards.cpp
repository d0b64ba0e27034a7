#include "ui/win32/Guards.h"

#include <cstdio>
#include <string>
#include <vector>

#include "errors/Faults.h"
#include "ui/model/FaultBox.h"
#include "ui/win32/Application.h"
#include "ui/win32/Text.h"

namespace tsifromer {

namespace {

// The box flags of the fault texts are the system's own values.
static_assert(box::kOk == MB_OK && box::kIconError == MB_ICONERROR &&
              box::kTaskModal == MB_TASKMODAL && box::kIdOk == IDOK);

int ShowSystemBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                  unsigned flags) {
    return KeepingControlWord(
        [&] { return MessageBoxW(owner, text.c_str(), caption.c_str(), flags); });
}

std::string FileNameOf(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    return Narrow(name);
}

// The top-level windows of this thread that are visible and take input: the ones a box modal
// to the whole program disables while it is shown. Called by the system: no exception may
// leave it, so without memory for the list the rest are left as they are.
BOOL CALLBACK NoteEnabledWindow(HWND window, LPARAM windows) noexcept {
    try {
        if (IsWindowVisible(window) && IsWindowEnabled(window))
            reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

HWND FaultReporter(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    if (root == nullptr) return nullptr;
    const HWND owner = GetWindow(root, GW_OWNER);
    return owner != nullptr ? owner : root;
}

std::string ProgramFileName() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return "tsifromer.exe";
    return FileNameOf(path);
}

void TApplication::CancelModes() {
    if (const HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
}

void TApplication::ShowBox(const MessageBoxRequest& request) {
    ApplicationMessageBox(Widen(request.text), Widen(request.caption), request.flags);
}

int TApplication::ApplicationMessageBox(const std::wstring& text, const std::wstring& caption,
                                        unsigned flags) {
    const HWND active = GetActiveWindow();
    // On the active window's monitor: the box opens over its owner, the application's window,
    // which is moved there while the box is shown (it has no size, so only its place changes).
    RECT applicationPlace{};
    GetWindowRect(handle_, &applicationPlace);
    bool moved = false;
    const HMONITOR activeMonitor = MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST);
    if (active != nullptr &&
        activeMonitor != MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(activeMonitor, &info)) {
            SetWindowPos(handle_, nullptr, (info.rcMonitor.left + info.rcMonitor.right) / 2,
                         (info.rcMonitor.top + info.rcMonitor.bottom) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
            moved = true;
        }
    }
    // The box blocks input to every window of the program while it is shown; the box itself
    // disables only its owner.
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), NoteEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    std::erase(disabled, handle_);
    for (const HWND window : disabled) EnableWindow(window, FALSE);
    const int result = ShowSystemBox(handle_, text, caption, flags);
    if (moved)
        SetWindowPos(handle_, nullptr, applicationPlace.left, applicationPlace.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    for (const HWND window : disabled)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    return result;
}

void ReportFaultOutsideLoop() noexcept {
    try {
        ResetFpu();
        const MessageBoxRequest request = LastResortBox(FaultInFlight(), ProgramFileName(), 0);
        ShowSystemBox(nullptr, Widen(request.text), Widen(request.caption), request.flags);
    } catch (...) {
        std::fputs("tsifromer: a fault could not be reported\n", stderr);
    }
}

namespace {

// The module that holds an address and the address's offset into it; the program's own file
// and the address less 1000 hex when none does.
struct ModulePlace {
    std::string name;
    std::uintptr_t offset = 0;
};

ModulePlace PlaceOf(std::uintptr_t address) {
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH];
    if (address != 0 && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                           reinterpret_cast<LPCWSTR>(address), &module)) {
        const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        if (length != 0 && length != MAX_PATH)
            return {FileNameOf(path), address - reinterpret_cast<std::uintptr_t>(module)};
    }
    return {ProgramFileName(), address == 0 ? 0 : address - 0x1000};
}

LONG WINAPI LastResortFilter(EXCEPTION_POINTERS* pointers) {
    ResetFpu();
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    try {
        const ModulePlace place = PlaceOf(address);
        SystemFaultRecord fault;
        fault.statusCode = record.ExceptionCode;
        fault.faultAddress = address;
        fault.moduleName = place.name;
        if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
            fault.accessWasRead = record.ExceptionInformation[0] == 0;
            fault.accessedAddress = record.ExceptionInformation[1];
        }
        try {
            RaiseSystemFault(fault);
        } catch (...) {
            const MessageBoxRequest request =
                LastResortBox(FaultInFlight(), place.name, place.offset);
            ShowSystemBox(nullptr, Widen(request.text), Widen(request.caption), request.flags);
        }
    } catch (...) {
        std::fputs("tsifromer: a fault could not be reported\n", stderr);
    }
    ExitProcess(1);
}

}  // namespace

void InstallLastResortFilter() {
    SetUnhandledExceptionFilter(LastResortFilter);
}

}  // namespace tsifromer
