/*
 * Chooses the colour pair a text is drawn in, switching background and text together on the same
 * high-contrast flag, and measures how far two colours stand apart.
 */
#include "ui/model/Colours.h"

#include <algorithm>
#include <cmath>

namespace tsifromer::layout {

namespace {

// One sRGB channel, 0 to 255, as linear light from 0 to 1.
double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

}  // namespace

Rgb BackgroundOf(const WindowRow& window, const SystemColours& system) {
    return system.highContrast ? system.window : window.background;
}

Rgb TextColourOf(const FontSpec& font, const SystemColours& system) {
    // High contrast is tested first, so even a font with its own colour gives way; past this line
    // the optional holds a value.
    if (system.highContrast || !font.colour) return system.windowText;
    return *font.colour;
}

double ContrastRatio(Rgb first, Rgb second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace tsifromer::layout
