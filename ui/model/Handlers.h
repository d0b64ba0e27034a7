// The handlers of both windows: one list per window, each entry a handler's name and the one
// command it performs. The rows of the layout tables, the named handlers of the windows
// (NamedHandlers.h) and the dispatch from a control to its handler are all made from these
// lists, so that a name and its command are written once.
#pragma once

#include "ui/model/Commands.h"

// X(name, command) for each handler of the main window, in the order of its controls' names.
#define TSIFROMER_FORM1_HANDLERS(X)                                          \
    X(Button1Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit7))    \
    X(Button2Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit8))    \
    X(Button3Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit9))    \
    X(Button4Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit4))    \
    X(Button5Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit5))    \
    X(Button6Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit6))    \
    X(Button7Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit1))    \
    X(Button8Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit2))    \
    X(Button9Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit3))    \
    X(Button10Click, ::tsifromer::layout::Press(::tsifromer::Key::Digit0))   \
    X(Button11Click, ::tsifromer::layout::Press(::tsifromer::Key::Clear))    \
    X(Button12Click, ::tsifromer::layout::Press(::tsifromer::Key::Add))      \
    X(Button13Click, ::tsifromer::layout::Press(::tsifromer::Key::Subtract)) \
    X(Button14Click, ::tsifromer::layout::Press(::tsifromer::Key::Multiply)) \
    X(Button15Click, ::tsifromer::layout::Press(::tsifromer::Key::Divide))   \
    X(Button16Click, ::tsifromer::layout::Press(::tsifromer::Key::Sqr))      \
    X(Button17Click, ::tsifromer::layout::Press(::tsifromer::Key::Sqrt))     \
    X(Button18Click, ::tsifromer::layout::Press(::tsifromer::Key::Decimal))  \
    X(Button19Click, ::tsifromer::layout::Press(::tsifromer::Key::Sin))      \
    X(Button21Click, ::tsifromer::layout::Press(::tsifromer::Key::Equals))   \
    X(Button22Click, ::tsifromer::layout::Press(::tsifromer::Key::Cos))      \
    X(Button23Click, ::tsifromer::layout::Press(::tsifromer::Key::Tg))       \
    X(Button24Click, ::tsifromer::layout::Press(::tsifromer::Key::Ctg))      \
    X(N2Click, ::tsifromer::layout::kExit)                                   \
    X(N12Click, ::tsifromer::layout::kAbout)

// The same for the About window.
#define TSIFROMER_FORM2_HANDLERS(X) X(Button1Click, ::tsifromer::layout::kCloseWindow)

namespace tsifromer::layout {

#define TSIFROMER_HANDLER_ROW(name, command) inline constexpr Handler name{#name, command};
namespace form1 {
TSIFROMER_FORM1_HANDLERS(TSIFROMER_HANDLER_ROW)
}  // namespace form1
namespace form2 {
TSIFROMER_FORM2_HANDLERS(TSIFROMER_HANDLER_ROW)
}  // namespace form2
#undef TSIFROMER_HANDLER_ROW

}  // namespace tsifromer::layout
