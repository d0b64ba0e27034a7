// Starts a program from its Start-menu shortcut as the shell does, waits for its visible window
// of the given title, runs each further command line while that window is shown, closes it as
// the close box does (WM_CLOSE) and reports how it ended.
//   open-and-close.exe SHORTCUT TITLE [COMMAND_LINE...]
// Writes, in UTF-8, the shortcut's "target:", "directory:" and "icon:", then "window shown",
// "while shown: exit code N" for each command line, and "exit code N". Its exit code is 0 when
// the window showed and the program then ended with code 0; what went wrong otherwise is
// written before it ends.
#include <windows.h>
// These two need windows.h before them.
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

namespace {

constexpr DWORD kWindowTimeoutMs = 60000;
constexpr DWORD kExitTimeoutMs = 30000;
constexpr DWORD kCommandTimeoutMs = 120000;

void Say(const std::wstring& line) {
    const std::wstring text = line + L"\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

struct Shortcut {
    std::wstring target;
    std::wstring directory;
    std::wstring icon;
    int iconIndex = 0;
    int show = SW_SHOWNORMAL;
};

// The shortcut as the shell reads it (Wine's shell does not follow a link in ShellExecuteEx).
bool ReadShortcut(const wchar_t* path, Shortcut& shortcut) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool read = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t text[MAX_PATH];
        if (SUCCEEDED(file->Load(path, STGM_READ)) &&
            link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK) {
            shortcut.target = text;
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) shortcut.directory = text;
            if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &shortcut.iconIndex)))
                shortcut.icon = text;
            link->GetShowCmd(&shortcut.show);
            read = true;
        }
        file->Release();
    }
    link->Release();
    return read;
}

struct Search {
    DWORD processId;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    wchar_t text[256];
    if (GetWindowTextW(window, text, 256) == 0 || std::wcscmp(text, search->title) != 0)
        return TRUE;
    // A window of no size (an application's own hidden window) is not the one a user sees.
    RECT rect;
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return TRUE;
    search->found = window;
    return FALSE;
}

// The exit code of a command line run to its end, or a line that says why there is none.
std::wstring RunToEnd(const wchar_t* commandLine) {
    std::wstring line = commandLine;  // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return L"not started: error " + std::to_wstring(GetLastError());
    CloseHandle(process.hThread);
    std::wstring result;
    if (WaitForSingleObject(process.hProcess, kCommandTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        result = L"not ended within " + std::to_wstring(kCommandTimeoutMs) + L" ms";
    } else {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result = L"exit code " + std::to_wstring(code);
    }
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        Say(L"usage: open-and-close SHORTCUT TITLE [COMMAND_LINE...]");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Shortcut shortcut;
    if (!ReadShortcut(argv[1], shortcut)) {
        Say(L"not a shortcut that names a program: " + std::wstring(argv[1]));
        return 1;
    }
    Say(L"target: " + shortcut.target);
    Say(L"directory: " + shortcut.directory);
    Say(L"icon: " + shortcut.icon + L"," + std::to_wstring(shortcut.iconIndex));

    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    open.lpVerb = L"open";
    open.lpFile = shortcut.target.c_str();
    open.lpDirectory = shortcut.directory.empty() ? nullptr : shortcut.directory.c_str();
    open.nShow = shortcut.show;
    if (!ShellExecuteExW(&open) || open.hProcess == nullptr) {
        Say(L"could not start the program: error " + std::to_wstring(GetLastError()));
        return 1;
    }
    Search search{GetProcessId(open.hProcess), argv[2], nullptr};
    for (DWORD waited = 0; search.found == nullptr; waited += 50) {
        if (WaitForSingleObject(open.hProcess, 50) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(open.hProcess, &code);
            Say(L"the program ended with code " + std::to_wstring(code) +
                L" before its window showed");
            return 1;
        }
        if (waited >= kWindowTimeoutMs) {
            Say(L"no window of that title within " + std::to_wstring(kWindowTimeoutMs) + L" ms");
            TerminateProcess(open.hProcess, 1);
            return 1;
        }
        EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    }
    Say(L"window shown");
    for (int i = 3; i < argc; ++i) Say(L"while shown: " + RunToEnd(argv[i]));
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(open.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
        Say(L"the program did not end within " + std::to_wstring(kExitTimeoutMs) +
            L" ms of WM_CLOSE");
        TerminateProcess(open.hProcess, 1);
        return 1;
    }
    DWORD code = 1;
    GetExitCodeProcess(open.hProcess, &code);
    Say(L"exit code " + std::to_wstring(code));
    CloseHandle(open.hProcess);
    CoUninitialize();
    return code == 0 ? 0 : 1;
}
