/*
 * Converts between the toolkit's coordinates and a screen's own pixels by scaling only the
 * distance from the screen's corner, which stays fixed.
 */
#include "ui/qt/ScreenPixels.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tsifromer {

// Rounds to the nearest pixel, halves away from zero: with origin 1920 and scale 1.5, 1931 gives
// 1920 + lround(16.5) = 1937.
int ToScreenPixels(int independent, int origin, double scale) {
    return origin + static_cast<int>(std::lround((independent - origin) * scale));
}

int ToIndependentPixels(int pixels, int origin, double scale) {
    return origin + static_cast<int>(std::lround((pixels - origin) / scale));
}

namespace {

// The screen's top-left corner, the same in both kinds of pixels, and the scale the window is
// drawn at.
struct Scaling {
    QPoint origin;
    double scale = 1.0;
};

Scaling ScalingOf(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    // With no screen the origin is (0, 0).
    return {screen != nullptr ? screen->geometry().topLeft() : QPoint(),
            widget.window()->devicePixelRatioF()};
}

}  // namespace

QRect DrawnOnScreen(const QWidget& widget, const QRect& independent) {
    if (!independent.isValid()) return independent;
    const Scaling at = ScalingOf(widget);
    const int left = ToScreenPixels(independent.x(), at.origin.x(), at.scale);
    const int top = ToScreenPixels(independent.y(), at.origin.y(), at.scale);
    // The far edges are converted, not the size, so neighbouring rectangles still meet. At origin
    // 0 and scale 1.5, x 1 and width 1 give edges 2 and 3, and the next rectangle starts at 3; a
    // width scaled alone would round to 2 and overlap it.
    const int right =
        ToScreenPixels(independent.x() + independent.width(), at.origin.x(), at.scale);
    const int bottom =
        ToScreenPixels(independent.y() + independent.height(), at.origin.y(), at.scale);
    return QRect(left, top, right - left, bottom - top);
}

QPoint FromDrawnOnScreen(const QWidget& widget, const QPoint& drawn) {
    const Scaling at = ScalingOf(widget);
    return QPoint(ToIndependentPixels(drawn.x(), at.origin.x(), at.scale),
                  ToIndependentPixels(drawn.y(), at.origin.y(), at.scale));
}

}  // namespace tsifromer
