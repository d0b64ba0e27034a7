// What the windows' controls and menu items do, and the one place it is carried out. A toolkit
// layer gives its handlers' commands to Perform with the calculator's state, its display and
// the windows' own actions, and draws nothing of it.
#pragma once

#include <string_view>

#include "engine/Calculator.h"
#include "engine/Display.h"

namespace tsifromer::layout {

enum class CommandKind { Key, Exit, About, CloseWindow };

// A handler's command: a key of the engine, or one of the windows' actions.
struct Command {
    CommandKind kind = CommandKind::Key;
    Key key = Key::Digit0;  // for CommandKind::Key
    friend constexpr bool operator==(const Command&, const Command&) = default;
};

constexpr Command Press(Key key) {
    return Command{CommandKind::Key, key};
}
inline constexpr Command kExit{CommandKind::Exit};
inline constexpr Command kAbout{CommandKind::About};
inline constexpr Command kCloseWindow{CommandKind::CloseWindow};

// A handler of a window, by the name the window layers give it, and the one command it
// performs.
struct Handler {
    std::string_view name;
    Command command;
};

// What the window commands do, as a toolkit layer carries them out for the window the command
// came from.
class WindowActions {
  public:
    virtual ~WindowActions() = default;
    // Ends the program, as closing the main window does.
    virtual void Exit() = 0;
    // Shows the About window, raised and active.
    virtual void About() = 0;
    // Closes the window: the main window ends the program, any other is hidden.
    virtual void CloseWindow() = 0;
};

// Performs a command: a key on the calculator's state and display (PressKey, with the decimal
// separator in force), a window command through the window's actions. A fault of the key
// leaves here as PressKey throws it.
void Perform(const Command& command, CalculatorState& state, Display& display,
             WindowActions& windows);

// The same for a window with no display (the About window), whose table gives it window
// commands only: a key command there is a fault of the table (std::logic_error).
void Perform(const Command& command, WindowActions& windows);

}  // namespace tsifromer::layout
