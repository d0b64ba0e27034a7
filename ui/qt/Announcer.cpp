#include "ui/qt/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tsifromer {

namespace {

QAccessibleInterface* AccessibleAnnouncerFor(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
    static const bool readable = (QAccessible::installFactory(&AccessibleAnnouncerFor), true);
    (void)readable;
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It takes no room: nothing of it is drawn, and it covers nothing.
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::Announce(const QString& text) {
    // Hidden first, so that showing it is news even while it is already shown.
    hide();
    setAccessibleName(text);
    show();
}

void Announce(QWidget* window, const QString& text) {
    auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (announcer == nullptr) announcer = new Announcer(window);
    announcer->Announce(text);
}

}  // namespace tsifromer
