#include "ui/model/Announcements.h"

namespace tsifromer::layout {

namespace {

// The digits and the decimal comma: keys that only extend the number being entered.
bool EntersNumber(Key key) {
    return (key >= Key::Digit0 && key <= Key::Digit9) || key == Key::Decimal;
}

}  // namespace

std::optional<std::string> Announcement(const Command& command, const Display& display) {
    if (command.kind != CommandKind::Key || EntersNumber(command.key)) return std::nullopt;
    return display.ReadText();
}

}  // namespace tsifromer::layout
