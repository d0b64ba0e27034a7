// The program's pictures and icons, from its resources, and the style's icons deferred until
// they are first drawn.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStyle>

namespace tsifromer {

// A picture of the program's resources, read as the format named: a reader left to guess the
// format loads every image-format plugin to ask each of them.
QPixmap PictureOf(const QString& resource, const char* format);

// The program icon: the 32 x 32 picture (the icon file's own pixels, stored as PNG as well) and
// the larger renderings of it, so that the windows' icon stays crisp on a dense screen. All are
// PNG, which the toolkit reads without a plugin, and each is decoded when asked for and not
// kept. No scalable rendering: that is for the desktop's icon theme, and reading it would load
// the SVG module.
QIcon ProgramIcon();

// A standard icon of the style (the application's style once this one is gone), asked of the
// style only when it is first drawn or measured.
QIcon DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which);

}  // namespace tsifromer
