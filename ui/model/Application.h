// The application without its toolkit: for every event a window layer reports (a control's
// handler invoked, the display edited, a window closed or activated, the settings changed, the
// application minimised or restored), what follows: the command performed, which window shows,
// hides or is activated, which control gets the keyboard focus, whether the program ends. The
// layer implements Shell, the few things only a toolkit can do, and draws.
//
// One command at a time: the error box is a nested modal loop of the layer's (Shell::ShowBox),
// during which the layer keeps delivering painting, posted messages and settings changes, and
// so enters the model again. Every handler invoked meanwhile, from any source (a click, a key, a
// message posted to a button, an accessibility action), is refused and dropped, never queued, so
// that no second box can open and nothing runs behind the user's back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Calculator.h"
#include "engine/Display.h"
#include "errors/Faults.h"
#include "ui/model/Commands.h"
#include "ui/model/FaultBox.h"

namespace tsifromer {

class TForm1Handlers;
class TForm2Handlers;

namespace app {

// The two forms: the main window Form1 and the About window Form2.
enum class WindowId { Main, About };
inline constexpr std::array<WindowId, 2> kWindows{WindowId::Main, WindowId::About};

// A control that takes the keyboard focus: its window and its row's name in the layout tables
// ("LabeledEdit1", "Button21"; the About window's "Button1").
struct ControlId {
    WindowId window = WindowId::Main;
    std::string_view name;
    friend bool operator==(const ControlId&, const ControlId&) = default;
};

// The control of that name in the window's tables, its name viewing the table's own text; none
// for a name the window has no focusable control of.
std::optional<ControlId> ControlNamed(WindowId window, std::string_view name);
// The control that takes the focus when the window is first activated: the first in tab order.
ControlId FirstInTabOrder(WindowId window);

// What only the toolkit can do, as the model asks it.
class Shell {
  public:
    virtual ~Shell() = default;

    virtual bool Visible(WindowId window) const = 0;
    // The program's form that is the active window, if one is.
    virtual std::optional<WindowId> ActiveWindow() const = 0;
    // Visible (restored if minimised), raised and active; a hidden window comes onto the
    // active window's monitor. Does not wait for it to close.
    virtual void Show(WindowId window) = 0;
    // Visible again where it was, without taking the activation.
    virtual void ShowInactive(WindowId window) = 0;
    // Invisible; the window keeps its place, size and controls.
    virtual void Hide(WindowId window) = 0;
    virtual void Activate(WindowId window) = 0;
    // The window's control that has, or last had, the keyboard focus within it.
    virtual std::optional<ControlId> FocusedControl(WindowId window) const = 0;
    // The keyboard focus to the control, as the program gives it back (not as Tab moves it:
    // the display's text is not selected for it).
    virtual void Focus(const ControlId& control) = 0;
    // Whatever tracks the mouse or a menu gives it up.
    virtual void CancelModes() = 0;
    // Shows the box modal to the whole program and returns once the user has closed it; the
    // toolkit's events go on meanwhile and may enter the model again.
    virtual void ShowBox(const MessageBoxRequest& request) = 0;
    // The application's title: the task-bar entry's text, the box's caption.
    virtual std::string Title() const = 0;
    // Ends the message loop: the loop ends once it takes the quit message this posts.
    virtual void EndLoop() = 0;
    // Tells a screen reader the text wherever the keyboard focus is.
    virtual void Announce(const std::string& text) = 0;
};

// The declarations of a Shell's implementation, for the class body of a layer's application.
#define TSIFROMER_APPLICATION_SHELL                                                              \
    bool Visible(::tsifromer::app::WindowId window) const override;                              \
    std::optional<::tsifromer::app::WindowId> ActiveWindow() const override;                     \
    void Show(::tsifromer::app::WindowId window) override;                                       \
    void ShowInactive(::tsifromer::app::WindowId window) override;                               \
    void Hide(::tsifromer::app::WindowId window) override;                                       \
    void Activate(::tsifromer::app::WindowId window) override;                                   \
    std::optional<::tsifromer::app::ControlId> FocusedControl(::tsifromer::app::WindowId window) \
        const override;                                                                          \
    void Focus(const ::tsifromer::app::ControlId& control) override;                             \
    void CancelModes() override;                                                                 \
    void ShowBox(const ::tsifromer::MessageBoxRequest& request) override;                        \
    std::string Title() const override;                                                          \
    void EndLoop() override;                                                                     \
    void Announce(const std::string& text) override;

class Application {
  public:
    // carriesTaskbarEntry: the main window is itself the task-bar entry (minimised with it),
    // rather than a window of the application's own.
    Application(Shell& shell, bool mainCarriesTaskbarEntry);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A control, a key or a menu item invoked a handler: its named handler runs, inside the
    // window guard, unless a box is shown, when it is dropped. Before it runs the x87 control
    // word is the calculator's again, whatever code ran since the last command. True when the
    // handler ran.
    bool Invoke(TForm1Handlers& form, const layout::Handler& handler);
    bool Invoke(TForm2Handlers& form, const layout::Handler& handler);

    // A handler's command for the window it belongs to: a key on the calculator's state and the
    // display (a key from a window with no display is a fault of the tables, logic_error), with
    // its result told to a screen reader (layout::Announcement), Exit, About, or closing the
    // window.
    void Perform(WindowId from, const layout::Command& command, Display* display);

    // The user edited the display's text (typing, deleting, cutting, pasting, undoing).
    void DisplayEdited();

    // Every way of closing a window ends here: it is hidden; the main window's closing ends the
    // program, another's passes the activation, if it had it, to the next visible window.
    void Close(WindowId window);
    // The session ends: the loop ends without asking anything.
    void EndSession();

    // A window became active, or stopped being so: the focus goes back to the control that
    // had it when the window was left, at first to the first one in tab order.
    void Activated(WindowId window);
    void Deactivated(WindowId window);

    // The system's settings changed: the decimal separator is read again. Never refused.
    void SettingsChanged();

    // The main window was minimised, or restored: the other visible windows go and come back
    // with it (every form, where the task-bar entry is a window of its own).
    void Minimized();
    void Restored();
    // The program starts minimised: restoring the application brings the main window.
    void StartsMinimized();

    // The guards' report: inside a catch block, the fault in flight reported once in the box
    // (a silent one shown not at all). Whatever tracks the mouse gives up first; afterwards the
    // window that was active is active again and the focus back on the control that had it.
    void ReportCaught() noexcept;
    void ReportFault(const Exception& fault);
    void ShowFaultBox(const Exception& fault);

    // Forgets the windows' focus and hidden windows and the end of the loop: for forms made
    // again after the last ones were destroyed.
    void Reset();

    bool BoxShown() const { return boxes_ > 0; }
    bool Terminated() const { return terminated_; }

  private:
    template <class Form>
    bool InvokeGuarded(Form& form, const layout::Handler& handler);
    void Terminate();
    void ActivateNextVisible(WindowId leaving);
    // Before every command: a control word left changed by foreign code (a hook, a driver) is
    // the calculator's again.
    static void KeepCalculatorControlWord();

    Shell& shell_;
    bool mainCarriesTaskbarEntry_;
    int boxes_ = 0;
    bool terminated_ = false;
    std::array<std::optional<ControlId>, kWindows.size()> lastFocused_{};
    std::vector<WindowId> hiddenWithMain_;
};

}  // namespace app

// The calculator's state between commands; zero when the program starts.
extern CalculatorState Calculator;

}  // namespace tsifromer
