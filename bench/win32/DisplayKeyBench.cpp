// display_key_bench: the Windows display after a paste of a long text, under Wine or Windows:
// what the paste costs, and how long each later key keeps the window busy.
//
//   display_key_bench.exe MB [KEYS]
//
// The program's own main window is made in this process, as the program makes it, and shown.
// The text is digits ("1234567890" over and over), MB * 2^20 characters. Then, each timed with
// the performance counter to the display repainted (UpdateWindow, so that its WM_PAINT is
// done):
//   clipboard    the text read back from the clipboard, as a paste reads it: what Wine's
//                clipboard costs, which is no part of the display;
//   paste        Ctrl+A, then WM_PASTE: the clipboard's read and the display's insert;
//   insert       Ctrl+A, then EM_REPLACESEL of the same text from memory: the display's own
//                part of a paste;
//   keys         KEYS (200) keys, "5" and Backspace in turn, as the keyboard sends them
//                (WM_KEYDOWN, WM_CHAR, WM_KEYUP), each from the key down to the repaint.
// Prints one Markdown row: | MB | clipboard ms | paste ms | insert ms | key median [min–max] ms
// | keys |. This is a benchmark, not a test: it asserts nothing.
#include <windows.h>
// After windows.h, which they need before them.
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "errors/Fpu.h"
#include "ui/model/Layout.h"
#include "ui/win32/Application.h"
#include "ui/win32/Guards.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/Unit2.h"

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

// Whatever the window has posted to itself, handled.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (data == nullptr) return false;
    auto* units = static_cast<wchar_t*>(GlobalLock(data));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = L'\0';
    GlobalUnlock(data);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    CloseClipboard();
    return put;
}

std::size_t ReadClipboard(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return 0;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.assign(units);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text.size();
}

void PressKey(HWND field, WPARAM key, wchar_t typed) {
    SendMessageW(field, WM_KEYDOWN, key, 1);
    SendMessageW(field, WM_CHAR, typed, 1);
    SendMessageW(field, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace tsifromer;
    if (argc < 2) {
        std::fprintf(stderr, "usage: display_key_bench.exe MB [KEYS]\n");
        return 2;
    }
    const long megabytes = std::wcstol(argv[1], nullptr, 10);
    const int keys = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 200;
    ResetFpu();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    auto application = std::make_unique<TApplication>();
    Application->Initialize();
    Application->SetTitle(layout::kApplicationTitle);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    Pump();
    const HWND form = Form1->Handle();
    const HWND field = Form1->LabeledEdit1.Field();
    SetForegroundWindow(form);
    SetFocus(field);
    Pump();

    std::wstring text;
    const std::size_t length = static_cast<std::size_t>(megabytes) << 20;
    text.reserve(length);
    while (text.size() < length) text += L"1234567890";
    text.resize(length);

    if (!PutOnClipboard(form, text)) {
        std::fprintf(stderr, "the clipboard took no text\n");
        return 1;
    }
    double start = Now();
    const std::size_t read = ReadClipboard(form);
    const double clipboard = Now() - start;

    SendMessageW(field, EM_SETSEL, 0, -1);
    start = Now();
    SendMessageW(field, WM_PASTE, 0, 0);
    UpdateWindow(field);
    const double paste = Now() - start;
    Pump();
    const LRESULT pasted = SendMessageW(field, WM_GETTEXTLENGTH, 0, 0);

    SendMessageW(field, EM_SETSEL, 0, -1);
    start = Now();
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    UpdateWindow(field);
    const double insert = Now() - start;
    Pump();

    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        start = Now();
        if (i % 2 == 0)
            PressKey(field, '5', L'5');
        else
            PressKey(field, VK_BACK, L'\b');
        UpdateWindow(field);
        times.push_back(Now() - start);
        Pump();
    }
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    std::printf("| %ld MB | %.0f | %.0f | %.0f | %.2f [%.2f–%.2f] | %d |\n", megabytes, clipboard,
                paste, insert, median, times.empty() ? 0 : times.front(),
                times.empty() ? 0 : times.back(), keys);
    if (read != length || static_cast<std::size_t>(pasted) != length)
        std::fprintf(stderr, "read %zu and pasted %ld of %zu characters\n", read,
                     static_cast<long>(pasted), length);
    std::fflush(stdout);
    // The process ends here: the windows go with it.
    std::_Exit(0);
}
