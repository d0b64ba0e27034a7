// The menu bar and its menus, with the automatic access keys and choosing an item by the
// initial letter of its caption. Captions are given plain; each time a menu is laid out (the
// bar when it is built, a menu each time it is about to open) its items get their access keys
// anew and show them underlined.
#pragma once

#include <QMenu>
#include <QMenuBar>

namespace tsifromer {

class TMenu : public QMenu {
    Q_OBJECT

  public:
    TMenu(const QString& caption, QWidget* parent);
    // An item with a plain caption (no access-key marks).
    QAction* AddItem(const QString& caption);
    void LayOutAccessKeys();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// F10, and Alt pressed and released alone, enter the bar's keyboard mode (and leave it again).
class TMenuBar : public QMenuBar {
    Q_OBJECT

  public:
    explicit TMenuBar(QWidget* parent = nullptr);
    TMenu* AddMenu(const QString& caption);
    void LayOutAccessKeys();
    void ToggleKeyboardMode();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Moves the highlight to an item without opening its menu.
    void Highlight(QAction* action);
};

// The plain caption a menu item was given.
QString PlainCaption(const QAction* action);

}  // namespace tsifromer
