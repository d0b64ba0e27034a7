// The program's style: the desktop's own, with the menu bar entered by Alt pressed and released
// alone and its access keys always shown underlined, whatever the desktop's style does.
#pragma once

#include <QProxyStyle>

namespace tsifromer {

class TStyle : public QProxyStyle {
  public:
    // The menu bar's extension button shows only when the bar is too narrow for its menus, and
    // its icon is read from the style's image files or the desktop's icon theme: read when the
    // button is first drawn, not while the window is built.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

    // In the bar's keyboard mode the highlighted item shows as highlighted, as it does while
    // its menu is open.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace tsifromer
