/*
 * Decides what follows each event a window layer reports, and acts on the windows through Shell
 * alone. A handler enters by Invoke, which refuses it while a box is up, restores the
 * floating-point control word and runs it under a catch-all; its command then reaches Perform,
 * which presses a key, shows a window or closes one. Faults go from the catch to ReportCaught and
 * on to the error box. The focus noted for each window, the list of windows hidden on minimising
 * and the count of open boxes carry over between events.
 */
#include "ui/model/Application.h"

#include <algorithm>
#include <stdexcept>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/model/Announcements.h"
#include "ui/model/Layout.h"
#include "ui/model/NamedHandlers.h"

namespace tsifromer {

CalculatorState Calculator;

namespace app {

namespace {

// The enumerators' values index lastFocused_, so they must run from zero without gaps: Main is 0,
// About is 1.
std::size_t IndexOf(WindowId window) {
    return static_cast<std::size_t>(window);
}

// A box shown: counted, so that a box shown from within another's loop (the last resort) keeps
// commands refused until both are closed.
class BoxScope {
  public:
    // The destructor lowers the count even when ShowBox throws; otherwise every later command
    // would be refused. With one box nested in another the count goes 1, 2, 1, 0, and commands are
    // accepted again only at 0.
    explicit BoxScope(int& boxes) : boxes_(boxes) { ++boxes_; }
    ~BoxScope() { --boxes_; }
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;

  private:
    int& boxes_;
};

}  // namespace

// The result carries the table's name, not the argument: ControlId holds just a view, which would
// dangle if the caller's string went away.
std::optional<ControlId> ControlNamed(WindowId window, std::string_view name) {
    if (window == WindowId::About) {
        if (name == layout::kForm2Button.name) return ControlId{window, layout::kForm2Button.name};
        return std::nullopt;
    }
    if (name == layout::kDisplay.name) return ControlId{window, layout::kDisplay.name};
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        if (name == row.name) return ControlId{window, row.name};
    return std::nullopt;
}

ControlId FirstInTabOrder(WindowId window) {
    return window == WindowId::Main ? ControlId{window, layout::kDisplay.name}
                                    : ControlId{window, layout::kForm2Button.name};
}

Application::Application(Shell& shell, bool mainCarriesTaskbarEntry)
    : shell_(shell), mainCarriesTaskbarEntry_(mainCarriesTaskbarEntry) {}

void Application::KeepCalculatorControlWord() {
    const std::uint16_t recorded = DefaultFpuControlWord();
    // The word is written only when the running one differs from what the recorded default gives.
    if (fpu::ReadControlWord() != fpu::RunningWord(recorded)) SetFpuControlWord(recorded);
}

template <class Form>
bool Application::InvokeGuarded(Form& form, const layout::Handler& handler) {
    // False means the handler was dropped. One that ran and faulted still returns true, because
    // its fault is reported here and goes no further.
    if (BoxShown()) return false;
    try {
        KeepCalculatorControlWord();
        CallNamed(form, handler);
    } catch (...) {
        ReportCaught();
    }
    return true;
}

bool Application::Invoke(TForm1Handlers& form, const layout::Handler& handler) {
    return InvokeGuarded(form, handler);
}

bool Application::Invoke(TForm2Handlers& form, const layout::Handler& handler) {
    return InvokeGuarded(form, handler);
}

void Application::Perform(WindowId from, const layout::Command& command, Display* display) {
    switch (command.kind) {
        case layout::CommandKind::Key:
            if (display == nullptr)
                throw std::logic_error("a key command for a window without a display");
            // If the key faults, the exception leaves from here and nothing is announced. The
            // announcement reads the display, so it has to come after the key has done its work.
            PressKey(Calculator, *display, command.key);
            if (const std::optional<std::string> told = layout::Announcement(command, *display))
                shell_.Announce(*told);
            return;
        case layout::CommandKind::Exit:
            // Exit closes the main window whichever window the command came from, while
            // CloseWindow closes the one it came from.
            Close(WindowId::Main);
            return;
        case layout::CommandKind::About:
            shell_.Show(WindowId::About);
            return;
        case layout::CommandKind::CloseWindow:
            Close(from);
            return;
    }
}

void Application::DisplayEdited() {
    // Unlike Invoke, this path has a guard of its own and does not refuse edits while a box is
    // shown.
    try {
        ::tsifromer::DisplayEdited(Calculator);
    } catch (...) {
        ReportCaught();
    }
}

void Application::Close(WindowId window) {
    // Both the activity and the focused control are read before hiding, since hiding can change
    // them. A window that was not active leaves the activation where it is.
    const bool wasActive = shell_.ActiveWindow() == window;
    if (wasActive) Deactivated(window);
    shell_.Hide(window);
    if (window == WindowId::Main) {
        Terminate();
        return;
    }
    if (wasActive) ActivateNextVisible(window);
}

void Application::Reset() {
    terminated_ = false;
    lastFocused_ = {};
    hiddenWithMain_.clear();
}

void Application::EndSession() {
    Terminate();
}

void Application::Terminate() {
    if (terminated_) return;
    // Set before EndLoop, so that a second call, even one made from within it, does not end the
    // loop twice.
    terminated_ = true;
    shell_.EndLoop();
}

void Application::ActivateNextVisible(WindowId leaving) {
    // The main window is tried first, following the order of kWindows. If no other window is
    // visible, nothing is activated.
    for (const WindowId window : kWindows) {
        if (window == leaving || !shell_.Visible(window)) continue;
        shell_.Activate(window);
        return;
    }
}

void Application::Activated(WindowId window) {
    const std::optional<ControlId>& last = lastFocused_[IndexOf(window)];
    shell_.Focus(last ? *last : FirstInTabOrder(window));
}

void Application::Deactivated(WindowId window) {
    // A window left with no control focused (its focus taken while it was disabled) keeps the
    // control noted before.
    if (const std::optional<ControlId> focused = shell_.FocusedControl(window))
        lastFocused_[IndexOf(window)] = focused;
}

void Application::SettingsChanged() {
    RefreshDecimalChar();
}

void Application::Minimized() {
    for (const WindowId window : kWindows) {
        // When the main window is the task-bar entry, the system minimises it itself, so it is
        // neither hidden nor listed here.
        if (window == WindowId::Main && mainCarriesTaskbarEntry_) continue;
        if (!shell_.Visible(window)) continue;
        // A window already listed is not added again, so a repeated minimise cannot bring it back
        // twice.
        if (std::find(hiddenWithMain_.begin(), hiddenWithMain_.end(), window) ==
            hiddenWithMain_.end())
            hiddenWithMain_.push_back(window);
        shell_.Hide(window);
    }
}

void Application::StartsMinimized() {
    hiddenWithMain_.assign(1, WindowId::Main);
}

void Application::Restored() {
    // A restore that brings back nothing (the first showing of the task-bar entry's window).
    if (hiddenWithMain_.empty() && !mainCarriesTaskbarEntry_) return;
    // The list is taken over and emptied before any window is shown, so an event arriving during
    // those calls finds nothing left to restore. With both windows listed, About returns first
    // without activation, then Main is shown and activated.
    const std::vector<WindowId> shown = std::move(hiddenWithMain_);
    hiddenWithMain_.clear();
    for (const WindowId window : shown)
        if (window != WindowId::Main) shell_.ShowInactive(window);
    const bool mainAgain = std::find(shown.begin(), shown.end(), WindowId::Main) != shown.end();
    if (mainAgain) shell_.Show(WindowId::Main);
    // A box that is up keeps the activation: it is the one window that takes input.
    if (!BoxShown() && shell_.Visible(WindowId::Main)) shell_.Activate(WindowId::Main);
}

// Must be called from inside a catch block, as it reports the exception in flight.
void Application::ReportCaught() noexcept {
    try {
        ReportFaultInFlight([this](const Exception& fault) { ReportFault(fault); });
    } catch (...) {
        // The report itself failed (no memory even for the box): the loop carries on.
    }
}

void Application::ReportFault(const Exception& fault) {
    // Mouse and menu tracking is given up even for a silent fault, which then returns without a
    // box.
    shell_.CancelModes();
    if (IsSilentFault(fault)) return;
    ShowFaultBox(fault);
}

void Application::ShowFaultBox(const Exception& fault) {
    const MessageBoxRequest request = FaultBox(fault, shell_.Title());
    // Noted before the box opens, because the box takes both the activation and the focus.
    const std::optional<WindowId> active = shell_.ActiveWindow();
    const std::optional<ControlId> focused = active ? shell_.FocusedControl(*active) : std::nullopt;
    {
        const BoxScope shown(boxes_);
        shell_.ShowBox(request);
    }
    // Events keep arriving while the box is up, so by now the program may have ended or the window
    // been hidden; in either case nothing is reactivated.
    if (terminated_ || !active || !shell_.Visible(*active)) return;
    shell_.Activate(*active);
    if (focused) {
        // Overwrites what may have been noted while the box was up, so that a later activation
        // also returns to this control.
        lastFocused_[IndexOf(*active)] = focused;
        shell_.Focus(*focused);
    }
}

}  // namespace app

}  // namespace tsifromer
