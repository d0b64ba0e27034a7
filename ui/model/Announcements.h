// What a screen reader is told after a command, wherever the keyboard focus is. A reader speaks
// the changes of the focused control only, so with the focus on "=" its user would hear nothing
// of the result; the window layers tell it this text by other means.
#pragma once

#include <optional>
#include <string>

#include "engine/Display.h"
#include "ui/model/Commands.h"

namespace tsifromer::layout {

// After a command that ran to its end: the display's text once after each command that
// computes (the operation keys, equals and the functions) or clears; nothing after digits, the
// decimal comma or the window commands, whose echo the reader gives itself or which show a
// window of their own. A command that faulted is told by its error box instead, and the user's
// own edits are the focused display's, which the reader speaks.
std::optional<std::string> Announcement(const Command& command, const Display& display);

}  // namespace tsifromer::layout
