// A Windows program started by the tests and driven from outside, as a user's system drives it:
// its windows found by class and caption, messages sent to them, and every message box it shows
// meanwhile read and answered. Nothing here waits for a fixed time: each wait polls until what
// it waits for holds, within kBound.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsifromer::testing {

// Long enough for Wine to start a program on a loaded two-core machine; a wait that reaches it
// has failed.
inline constexpr DWORD kBoundMilliseconds = 20000;

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// A path as CMake writes it (forward slashes) in the form Windows expects.
std::wstring WindowsPath(std::string_view path);

// Whether the tests run under Wine rather than Windows: a check of the platform, never of the
// program's answers, for what Wine does not do.
bool UnderWine();

// Polls until the condition holds; false when it still does not after the bound.
bool WaitFor(const std::function<bool()>& condition, DWORD bound = kBoundMilliseconds);

std::wstring ClassOf(HWND window);
// The window's text as its window procedure gives it (WM_GETTEXT), which for a control of
// another process is its current text, not the caption it was created with.
std::wstring TextOf(HWND window);
// The window's rectangle in screen coordinates, and a child's in its parent's client area.
RECT ScreenRect(HWND window);
RECT RectInParent(HWND child);
::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected);
// The direct children of a window, in the order the system keeps them.
std::vector<HWND> ChildrenOf(HWND parent);

// A message box as it was up: what its caption, text and buttons said, its icon, its owner, and
// whether the owner's other windows took input meanwhile.
struct BoxSeen {
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons;
    bool errorIcon = false;  // the system's error icon shows
    HWND owner = nullptr;
};

class RunningProgram {
  public:
    // Starts the program; showCommand, when given, is the show state that a shortcut's run
    // setting passes (STARTF_USESHOWWINDOW).
    explicit RunningProgram(std::string_view path, std::optional<WORD> showCommand = {});
    // Ends it if it is still running (and says so: every test ends its program itself).
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }
    HANDLE Process() const { return process_.hProcess; }
    bool Running() const;

    // The program's top-level windows of a class (visible or not), in the system's order.
    std::vector<HWND> TopLevelWindows(const wchar_t* className) const;
    // Its top-level window of the class once it is there and, if asked, visible; nullptr after
    // the bound.
    HWND WaitForWindow(const wchar_t* className, bool visible = true) const;
    // Its visible message boxes (dialog class "#32770") with the caption, or with any caption
    // when none is given.
    std::vector<HWND> Boxes(const wchar_t* caption = nullptr) const;

    // Sends the message from a thread of its own, so that a box the message brings up cannot
    // hold the test up, and answers each box that comes up meanwhile by a click on its OK
    // button, after handing it to `look` while it is up (unless the look closed it). Returns the
    // boxes seen, in order; a message that is not handled within the bound fails the test.
    using BoxLook = std::function<void(HWND box, const BoxSeen& seen)>;
    std::vector<BoxSeen> Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 const BoxLook& look = {}) const;
    // Answers, as Deliver does, each box that comes up until the condition holds: for input
    // posted into the program's queue, which is taken when the program gets to it. False (and
    // the boxes seen stay in `seen`) when the condition still does not hold after the bound.
    bool AnswerBoxesUntil(const std::function<bool()>& condition, std::vector<BoxSeen>& seen,
                          const BoxLook& look = {}) const;

    // The exit code once the program has ended, nothing if it is still running after the bound.
    std::optional<DWORD> WaitForExit() const;

  private:
    PROCESS_INFORMATION process_{};
};

// A registry value of the current user's, set for the test and put back afterwards.
class ScopedUserSetting {
  public:
    ScopedUserSetting(const wchar_t* key, const wchar_t* name, DWORD type, const void* data,
                      DWORD size);
    ~ScopedUserSetting();
    ScopedUserSetting(const ScopedUserSetting&) = delete;
    ScopedUserSetting& operator=(const ScopedUserSetting&) = delete;

  private:
    std::wstring key_;
    std::wstring name_;
    std::optional<std::pair<DWORD, std::vector<BYTE>>> before_;
};

// What a box shows, read from its controls.
BoxSeen ReadBox(HWND box);

}  // namespace tsifromer::testing
