// The guards: no fault leaves a window procedure (the window guard, Guarded) or a dispatch of
// the message loop (the loop guard, TApplication::Run) unreported, and a fault outside the loop
// gets the last-resort report. C++ unwinding must never pass through the system's frames, which
// have no tables for it: every window procedure of the program runs its body inside the guard.
//
// The system's code may leave the x87 control word changed (a DLL that it loads, a driver):
// every call that creates a native window or shows a message box keeps the word in force, and
// so does the default handling of the windows' messages, in which the system makes windows of
// its own (the menus').
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "errors/Fpu.h"

namespace tsifromer {

// What a window announces to the window that owns it, the application's own: the fault notice
// is sent from inside the catch block of the window guard, while the exception is still the
// one being handled.
namespace notice {
inline constexpr UINT kFaultCaught = WM_APP + 1;
// A form is to close, by any way of closing: lParam the form.
inline constexpr UINT kCloseAsked = WM_APP + 2;
// A form became active (wParam 1) or stopped being so (0): lParam the form.
inline constexpr UINT kActivation = WM_APP + 3;
// Minimising a form was asked for: lParam the form.
inline constexpr UINT kMinimizeChosen = WM_APP + 4;
}  // namespace notice

// The window whose window procedure reports the faults of every window it owns.
HWND FaultReporter(HWND window);

// The window guard: the body of a window procedure; a fault that leaves it is announced to the
// reporting window while it is still being handled, and the message counts as handled (0).
template <class Body>
LRESULT Guarded(HWND window, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        const HWND reporter = FaultReporter(window);
        if (reporter != nullptr) SendMessageW(reporter, notice::kFaultCaught, 0, 0);
        return 0;
    }
}

// The last resort for a fault outside the message loop, inside a catch block: the
// "Application Error" box, owned by no window.
void ReportFaultOutsideLoop() noexcept;
// The same for a structured exception that nothing handled; ends the program with exit code 1.
void InstallLastResortFilter();

// The program's file name, without its folder (UTF-8).
std::string ProgramFileName();

}  // namespace tsifromer
