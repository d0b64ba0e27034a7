/*
 * Overrides three answers of the wrapped style, for the extension button's icon, the access-key
 * hints and the highlighted menu bar item, and passes everything else through.
 */
#include "ui/qt/Style.h"

#include <QStyleOptionMenuItem>
#include <QWidget>

#include "ui/qt/Pictures.h"

namespace tsifromer {

QIcon TStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                           const QWidget* widget) const {
    // The base style is handed over, not this one: asked for the same icon, this style would
    // return another deferred icon, and loading would never end.
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return DeferredStandardIcon(baseStyle(), which);
    return QProxyStyle::standardIcon(which, option, widget);
}

int TStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returnData) const {
    if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && widget != nullptr &&
        widget->hasFocus()) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The option is const and belongs to the caller, so the sunken state, which marks an
            // item as pressed or open, is set on a copy.
            QStyleOptionMenuItem highlighted = *item;
            highlighted.state |= State_Sunken;
            QProxyStyle::drawControl(element, &highlighted, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace tsifromer
