// The colours the windows are drawn in. Normally the stored ones: the sky-blue background, the
// texts in the system's window-text colour, the About heading red. While the system's high
// contrast is on, the system's own pair instead: its window colour behind every text and its
// window-text colour for every text, the heading too, so that no text is left on a background
// the user did not choose (white window text on sky blue is 1.7:1).
#pragma once

#include "ui/model/Layout.h"

namespace tsifromer::layout {

// What a window layer reads of the system: whether high contrast is on, and the system's
// window and window-text colours (COLOR_WINDOW and COLOR_WINDOWTEXT on Windows, the toolkit's
// palette elsewhere).
struct SystemColours {
    bool highContrast = false;
    Rgb window{255, 255, 255};
    Rgb windowText{0, 0, 0};
};

// The background of a window's client area, which its labels show on.
Rgb BackgroundOf(const WindowRow& window, const SystemColours& system);
// The colour of a text in this font: its own, or the window-text colour.
Rgb TextColourOf(const FontSpec& font, const SystemColours& system);

// The contrast ratio of two colours as the Web Content Accessibility Guidelines 2 define it,
// from 1 (the same) to 21 (black and white): (L1 + 0.05) / (L2 + 0.05) of the relative
// luminances of the sRGB colours, the lighter one first. Text asks 4.5 at least.
double ContrastRatio(Rgb first, Rgb second);
inline constexpr double kTextContrast = 4.5;

}  // namespace tsifromer::layout
