// Tells a screen reader a text wherever the keyboard focus is. Readers on the accessibility bus
// speak the changes of the focused object only, except that an object of the notification role
// coming into view is spoken at once whatever has the focus (Orca presents the showing state of
// a notification, its name, in every application). So the announcer is such an object: an
// empty, unfocusable widget that nothing draws, named with the text and shown again for each
// announcement.
#pragma once

#include <QWidget>

namespace tsifromer {

class Announcer : public QWidget {
    Q_OBJECT

  public:
    // Made on the window whose announcements it carries.
    explicit Announcer(QWidget* window);

    // The reader is told text once, even when it is the same as the last.
    void Announce(const QString& text);
};

// Tells the reader text through the window's announcer, made at the first announcement.
void Announce(QWidget* window, const QString& text);

}  // namespace tsifromer
