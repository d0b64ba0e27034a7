#include "ui/model/Announcements.h"

namespace tsifromer::layout {

namespace {

bool Computes(Key key) {
    switch (key) {
        case Key::Digit0:
        case Key::Digit1:
        case Key::Digit2:
        case Key::Digit3:
        case Key::Digit4:
        case Key::Digit5:
        case Key::Digit6:
        case Key::Digit7:
        case Key::Digit8:
        case Key::Digit9:
        case Key::Decimal:
            return false;
        case Key::Clear:
        case Key::Add:
        case Key::Subtract:
        case Key::Multiply:
        case Key::Divide:
        case Key::Equals:
        case Key::Sqr:
        case Key::Sqrt:
        case Key::Sin:
        case Key::Cos:
        case Key::Tg:
        case Key::Ctg:
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> Announcement(const Command& command, const Display& display) {
    if (command.kind != CommandKind::Key || !Computes(command.key)) return std::nullopt;
    return display.ReadText();
}

}  // namespace tsifromer::layout
