/*
 * Starts a program, finds its windows, sends them messages and reads back what they show, all from
 * the test's own process. Everything that depends on the program is polled through WaitFor or sent
 * with a time limit, so a hung program gives a failed test and not a hung one. Deliver is the
 * centre: it sends a message on a second thread while the calling thread looks for message boxes,
 * records each with ReadBox and clicks its OK. ScopedUserSetting stands apart and changes one
 * registry value of the user for as long as it lives.
 */
#include "ui/win32/tests/RunningProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace tsifromer::testing {

std::wstring Wide(std::string_view utf8) {
    // A length of zero makes the conversion call fail, so empty text is answered here.
    if (utf8.empty()) return {};
    // The first call only measures, the second converts. As the length is passed explicitly, no
    // terminating null is counted: the two UTF-8 bytes of "с" give a size of 1.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    // Measured and then converted as in Wide, here with the size in bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring WindowsPath(std::string_view path) {
    std::wstring wide = Wide(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one of Windows does not.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool WaitFor(const std::function<bool()>& condition, DWORD bound) {
    const ULONGLONG end = GetTickCount64() + bound;
    // The condition is looked at before the clock, so one that already holds succeeds even with a
    // bound of 0. A look in progress is not cut short: the bound is checked only between looks.
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(5);  // between two looks, not a wait for anything in particular
    }
    return true;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    // The text is asked for by message because GetWindowTextW does not fetch a control's text from
    // another process.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kBoundMilliseconds,
                             &length))
        return L"<no answer>";
    // One more than the length, for the null that WM_GETTEXT writes. A text of 3 characters takes
    // a buffer of 4, is reported as 3 copied and is cut back to 3.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, kBoundMilliseconds, &copied);
    // The text may change between the two messages, so the smaller count is kept. If the second
    // message gets no answer, copied is still 0 and the result is empty.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT RectInParent(HWND child) {
    RECT rect = ScreenRect(child);
    // A RECT is laid out as two POINTs, so both corners are mapped in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "{" << actual.left << ", " << actual.top << ", " << actual.right << ", "
           << actual.bottom << "}, expected {" << expected.left << ", " << expected.top << ", "
           << expected.right << ", " << expected.bottom << "}";
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

namespace {

// A part of the screen as it shows now, one 32-bit pixel after another.
std::vector<std::uint32_t> PixelsOf(HDC source, int left, int top, int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (bitmap != nullptr) {
        const HGDIOBJ before = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
        // GDI may still hold the copy in its batch; it has to be finished before the bitmap's
        // memory is read directly.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        // At 32 bits a pixel the rows need no padding, so the whole picture is one run of width *
        // height values.
        pixels.assign(first, first + static_cast<std::size_t>(width) * height);
        // A bitmap cannot be deleted while it is selected into a device context, so the earlier
        // one goes back first.
        SelectObject(memory, before);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    return pixels;
}

// Whether an icon control shows the system's icon: what the screen shows there against the
// icon drawn here at the control's size, on the background the screen shows at its corner,
// which the icon leaves transparent. Icon handles are the program's own, so the pictures are
// compared; the box is looked at as soon as it is up, perhaps before it is painted.
bool ShowsSystemIcon(HWND control, const wchar_t* icon) {
    const RECT place = ScreenRect(control);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // A control without area has no corner pixel to take the background from.
    if (width <= 0 || height <= 0) return false;
    // Both pictures are made anew on each look, so a box painted late, or a background that
    // changes, still comes to match.
    return WaitFor([&] {
        HDC screen = GetDC(nullptr);
        const std::vector<std::uint32_t> shown =
            PixelsOf(screen, place.left, place.top, width, height);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        // Gives up this look only; WaitFor tries again until its bound.
        if (shown.empty() || canvas == nullptr) {
            DeleteDC(memory);
            return false;
        }
        const HGDIOBJ before = SelectObject(memory, canvas);
        // A pixel holds red in its third byte and blue in its lowest, while a COLORREF has them
        // the other way round. The pixel 00F0C080 hex is therefore taken apart into RGB(F0, C0,
        // 80).
        const COLORREF corner =
            RGB((shown[0] >> 16) & 0xFF, (shown[0] >> 8) & 0xFF, shown[0] & 0xFF);
        HBRUSH background = CreateSolidBrush(corner);
        const RECT all{0, 0, width, height};
        FillRect(memory, &all, background);
        DeleteObject(background);
        DrawIconEx(memory, 0, 0, LoadIconW(nullptr, icon), width, height, 0, nullptr, DI_NORMAL);
        const std::vector<std::uint32_t> drawn = PixelsOf(memory, 0, 0, width, height);
        SelectObject(memory, before);
        DeleteObject(canvas);
        DeleteDC(memory);
        // The top byte of a 32-bit BI_RGB pixel carries no colour and may differ between the two
        // copies, so only the lower 24 bits are compared.
        return std::equal(
            shown.begin(), shown.end(), drawn.begin(), drawn.end(),
            [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); });
    });
}

}  // namespace

BoxSeen ReadBox(HWND box) {
    BoxSeen seen;
    seen.caption = TextOf(box);
    seen.owner = GetWindow(box, GW_OWNER);
    // The children are told apart by window class, and a Static further by its style: one of icon
    // type is compared with the system's error icon, any other gives the message text. If several
    // have text, the last one is kept.
    for (HWND child : ChildrenOf(box)) {
        const std::wstring kind = ClassOf(child);
        if (kind == L"Button") {
            seen.buttons.push_back(TextOf(child));
        } else if (kind == L"Static") {
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                seen.errorIcon = ShowsSystemIcon(child, MAKEINTRESOURCEW(32513));  // IDI_ERROR
            } else if (std::wstring text = TextOf(child); !text.empty()) {
                seen.text = text;
            }
        }
    }
    return seen;
}

RunningProgram::RunningProgram(std::string_view path, std::optional<WORD> showCommand) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand) {
        // Without this flag the new process ignores wShowWindow.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    const std::wstring program = WindowsPath(path);
    // The quotes keep a path with blanks together as one argument. The string is not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_)) {
        ADD_FAILURE() << "cannot start " << path << ", error " << GetLastError();
        process_ = {};
    }
}

RunningProgram::~RunningProgram() {
    if (!Started()) return;
    if (Running()) {
        TerminateProcess(process_.hProcess, 99);
        // TerminateProcess returns before the process has ended, so the end is waited for, up to
        // the bound, before the handles are closed.
        WaitForSingleObject(process_.hProcess, kBoundMilliseconds);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool RunningProgram::Running() const {
    // A wait of 0 only asks: the process handle is signalled once the process has ended, so a
    // timeout means it still runs.
    return Started() && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

namespace {

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    std::vector<HWND> found;
};

// Called by EnumWindows for each top-level window, with the search's address as data. The search
// can live on the caller's stack because EnumWindows returns only when the enumeration is over.
BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && ClassOf(window) == search.className)
        search.found.push_back(window);
    // TRUE goes on to the next window, so all matches are collected.
    return TRUE;
}

}  // namespace

std::vector<HWND> RunningProgram::TopLevelWindows(const wchar_t* className) const {
    WindowSearch search{process_.dwProcessId, className, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND RunningProgram::WaitForWindow(const wchar_t* className, bool visible) const {
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND window : TopLevelWindows(className))
            if (!visible || IsWindowVisible(window)) found = window;
        // Once the program has ended no window can come, so the wait stops at once and the result
        // is null.
        return found != nullptr || !Running();
    });
    return found;
}

std::vector<HWND> RunningProgram::Boxes(const wchar_t* caption) const {
    std::vector<HWND> boxes;
    // "#32770" is the system's class for dialogs, message boxes among them. Each search goes on
    // behind the box found last, and a null caption matches any title.
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", caption); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", caption)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner == process_.dwProcessId && IsWindowVisible(box)) boxes.push_back(box);
    }
    return boxes;
}

bool RunningProgram::AnswerBoxesUntil(const std::function<bool()>& condition,
                                      std::vector<BoxSeen>& seen, const BoxLook& look) const {
    std::vector<HWND> answered;  // closing: the box goes a moment after its OK was clicked
    return WaitFor([&] {
        // Looked at before the boxes, so a box that is up when the condition comes true is left
        // unanswered.
        if (condition()) return true;
        // A handle is forgotten once its box is gone or hidden, since the system may give the same
        // value to a later box, which has to be answered too.
        std::erase_if(answered, [](HWND box) { return !IsWindow(box) || !IsWindowVisible(box); });
        for (HWND box : Boxes()) {
            if (std::find(answered.begin(), answered.end(), box) != answered.end()) continue;
            // The box is read and shown to the look before its OK is clicked, as its contents go
            // with it.
            seen.push_back(ReadBox(box));
            if (look) look(box, seen.back());
            answered.push_back(box);
            // The look may have closed it itself, by a key.
            if (!IsWindow(box) || !IsWindowVisible(box)) continue;
            HWND ok = GetDlgItem(box, IDOK);
            if (ok == nullptr) {
                ADD_FAILURE() << "a box without an OK button: " << Utf8(seen.back().text);
                // Recorded as a failure but still asked to close, so that the program can go on.
                PostMessageW(box, WM_CLOSE, 0, 0);
            } else {
                SendMessageTimeoutW(ok, BM_CLICK, 0, 0, SMTO_NORMAL, kBoundMilliseconds, nullptr);
            }
        }
        return false;
    });
}

std::vector<BoxSeen> RunningProgram::Deliver(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, const BoxLook& look) const {
    // A message box keeps the handler that opened it from returning, so a send on this thread
    // would wait for an answer nobody gives. The sender thread waits instead, while this one
    // answers the boxes.
    std::atomic<bool> handled{false};
    std::atomic<bool> answered{false};
    std::thread sender([&] {
        DWORD_PTR result = 0;
        // Stored before handled, so whoever sees handled set also finds the outcome. handled is
        // set after a timeout too, which is why the two are kept apart.
        answered = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL,
                                       kBoundMilliseconds, &result) != 0;
        handled = true;
    });
    std::vector<BoxSeen> seen;
    AnswerBoxesUntil([&] { return handled.load(); }, seen, look);
    // The thread uses this function's locals by reference, so it must have ended before they go
    // out of scope.
    sender.join();
    if (!answered)
        ADD_FAILURE() << "message " << message << " to a window of class " << Utf8(ClassOf(window))
                      << " was not handled within the bound";
    return seen;
}

std::optional<DWORD> RunningProgram::WaitForExit() const {
    // Nothing is returned both for a program that never started and for one still running at the
    // bound, so a caller can tell these from any exit code.
    if (!Started() || WaitForSingleObject(process_.hProcess, kBoundMilliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

ScopedUserSetting::ScopedUserSetting(const wchar_t* key, const wchar_t* name, DWORD type,
                                     const void* data, DWORD size)
    : key_(key), name_(name) {
    DWORD oldType = 0;
    DWORD oldSize = 0;
    // The first call asks only for the size, the second fetches the data. RRF_NOEXPAND keeps
    // references such as %PATH% as they are written, so that the old value can be put back
    // unchanged.
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &oldType, nullptr,
                     &oldSize) == ERROR_SUCCESS) {
        std::vector<BYTE> old(oldSize);
        RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &oldType, old.data(),
                     &oldSize);
        // The second call sets oldSize to the bytes it really wrote, which may be fewer than the
        // first one announced.
        old.resize(oldSize);
        // Filled only if the value existed; an empty before_ tells the destructor to delete the
        // value instead of writing one back.
        before_.emplace(oldType, std::move(old));
    }
    const LSTATUS set = RegSetKeyValueW(HKEY_CURRENT_USER, key, name, type, data, size);
    EXPECT_EQ(set, ERROR_SUCCESS) << "cannot set " << Utf8(key) << "\\" << Utf8(name);
}

ScopedUserSetting::~ScopedUserSetting() {
    if (before_) {
        // The old type is written back with the old bytes, since the test's value may have been of
        // another type.
        RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), before_->first,
                        before_->second.data(), static_cast<DWORD>(before_->second.size()));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str());
    }
}

}  // namespace tsifromer::testing
