// The desktop's colour setting as the windows take it: whether high contrast is on, and the
// toolkit's window and window-text colours. GNOME keeps the switch in its settings
// (org.gnome.desktop.a11y.interface high-contrast; before GNOME 42 the theme "HighContrast" of
// org.gnome.desktop.interface gtk-theme), read through GSettings; Qt 6.4's palette does not
// follow it. A desktop without these settings never has high contrast on.
#pragma once

#include "ui/model/Colours.h"

namespace tsifromer {

layout::SystemColours DesktopColours();

}  // namespace tsifromer
