// What the windows' controls and menu items do: a key of the engine or a window command. The
// application model (Application.h) carries them out.
#pragma once

#include <string_view>

#include "engine/Calculator.h"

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

}  // namespace tsifromer::layout
