/*
 * Routes a command to the engine or to a window action: the overload with a display presses keys
 * itself and hands the other kinds to the overload without one.
 */
#include "ui/model/Commands.h"

#include <stdexcept>

namespace tsifromer::layout {

void Perform(const Command& command, CalculatorState& state, Display& display,
             WindowActions& windows) {
    if (command.kind == CommandKind::Key) {
        PressKey(state, display, command.key);
        return;
    }
    Perform(command, windows);
}

void Perform(const Command& command, WindowActions& windows) {
    switch (command.kind) {
        case CommandKind::Exit:
            windows.Exit();
            return;
        case CommandKind::About:
            windows.About();
            return;
        case CommandKind::CloseWindow:
            windows.CloseWindow();
            return;
        case CommandKind::Key:
            break;
    }
    // A key breaks out of the switch to here, as this overload has no calculator to press it on.
    throw std::logic_error("a key command for a window without a display");
}

}  // namespace tsifromer::layout
