// The toolkit's coordinates are device-independent pixels: it keeps each screen's top-left
// corner where the screen's own pixels put it and scales the rest of the screen from there. What
// is drawn, and what assistive technology is told of it, is in the screen's own pixels.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tsifromer {

int ToScreenPixels(int independent, int origin, double scale);
int ToIndependentPixels(int pixels, int origin, double scale);

// Where a rectangle of the toolkit's global coordinates is drawn by the widget's window, in its
// screen's own pixels, and the point of the toolkit's coordinates that a point drawn there
// stands for: the extents an accessibility adaptor reports, and a point it is asked about.
QRect DrawnOnScreen(const QWidget& widget, const QRect& independent);
QPoint FromDrawnOnScreen(const QWidget& widget, const QPoint& drawn);

}  // namespace tsifromer
