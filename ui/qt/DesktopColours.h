// The desktop's colour setting as the windows take it: whether high contrast is on, and the
// toolkit's window and window-text colours. GNOME keeps the switch in its settings
// (org.gnome.desktop.a11y.interface high-contrast; before GNOME 42 the theme "HighContrast" of
// org.gnome.desktop.interface gtk-theme), read through GSettings; Qt 6.4's palette does not
// follow it. A desktop without these settings never has high contrast on.
#pragma once

#include <QPalette>
#include <functional>

#include "ui/model/Colours.h"

class QWidget;

namespace tsifromer {

layout::SystemColours DesktopColours();

// Gives a colour role of the widget's palette the colour that colourOf picks from the desktop's
// colours, now and again each time the switch changes, for as long as the widget lives.
void FollowDesktopColours(QWidget* widget, QPalette::ColorRole role,
                          std::function<layout::Rgb(const layout::SystemColours&)> colourOf);

}  // namespace tsifromer
