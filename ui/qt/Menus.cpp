#include "ui/qt/Menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <string>
#include <vector>

#include "ui/model/AccessKeys.h"
#include "ui/model/MenuLetters.h"

namespace tsifromer {

namespace {

void SetPlainCaption(QAction* action, const QString& caption) {
    action->setData(caption);
}

// The visible items of a menu with their plain captions and automatic access keys.
struct LaidOutItems {
    std::vector<QAction*> actions;
    std::vector<std::string> captions;
    std::vector<AccessKey> keys;

    explicit LaidOutItems(const QList<QAction*>& all) {
        for (QAction* action : all) {
            if (!action->isVisible() || action->isSeparator()) continue;
            actions.push_back(action);
            captions.push_back(PlainCaption(action).toStdString());
        }
        const std::vector<std::string_view> views(captions.begin(), captions.end());
        keys = AutomaticAccessKeys(views);
    }
};

void LayOut(const QList<QAction*>& actions) {
    const LaidOutItems items(actions);
    for (std::size_t i = 0; i < items.actions.size(); ++i)
        items.actions[i]->setText(
            QString::fromStdString(MarkAccessKey(items.captions[i], items.keys[i])));
}

// The one character a key press types, if it can choose a menu item: a printable, non-blank
// character, typed alone or with Shift or Alt.
bool TypedCharacter(const QKeyEvent* event, char32_t& typed) {
    const Qt::KeyboardModifiers other =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
    if (other != Qt::NoModifier) return false;
    const QList<uint> codes = event->text().toUcs4();
    if (codes.size() != 1) return false;
    const char32_t c = static_cast<char32_t>(codes.front());
    if (!QChar::isPrint(c) || QChar::isSpace(c)) return false;
    typed = c;
    return true;
}

// A key press that types a character chooses among the widget's items by it: a beep where no
// item answers to it, else the item highlighted and, where the character chooses it, the key
// that runs the item sent to the widget. Returns whether the press was one; any other key is
// left to the widget's own handling.
template <class Highlight, class RunningKey>
bool ChooseByTypedCharacter(QWidget& widget, QKeyEvent* event, const QAction* highlighted,
                            Highlight&& highlight, RunningKey&& runningKey) {
    char32_t typed = 0;
    if (!TypedCharacter(event, typed)) return false;
    event->accept();
    const LaidOutItems items(widget.actions());
    std::vector<MenuEntry> entries;
    int current = -1;
    for (std::size_t i = 0; i < items.actions.size(); ++i) {
        entries.push_back({items.captions[i], items.keys[i].key});
        if (items.actions[i] == highlighted) current = static_cast<int>(i);
    }
    const MenuChoice choice = ChooseByCharacter(entries, current, typed);
    if (choice.kind == MenuChoice::Kind::Nothing) {
        QApplication::beep();
        return true;
    }
    QAction* action = items.actions[static_cast<std::size_t>(choice.item)];
    highlight(action);
    if (choice.kind == MenuChoice::Kind::Choose) {
        QKeyEvent run(QEvent::KeyPress, runningKey(*action), Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &run);
    }
    return true;
}

}  // namespace

QString PlainCaption(const QAction* action) {
    const QVariant caption = action->data();
    return caption.isValid() ? caption.toString() : action->text();
}

TMenu::TMenu(const QString& caption, QWidget* parent) : QMenu(caption, parent) {
    SetPlainCaption(menuAction(), caption);
    connect(this, &QMenu::aboutToShow, this, &TMenu::LayOutAccessKeys);
}

QAction* TMenu::AddItem(const QString& caption) {
    QAction* action = addAction(caption);
    SetPlainCaption(action, caption);
    return action;
}

void TMenu::LayOutAccessKeys() {
    LayOut(actions());
}

void TMenu::keyPressEvent(QKeyEvent* event) {
    // A chosen item runs as by Enter on it, so that the menus close first.
    const auto highlight = [this](QAction* item) { setActiveAction(item); };
    if (!ChooseByTypedCharacter(*this, event, activeAction(), highlight,
                                [](const QAction&) { return Qt::Key_Return; }))
        QMenu::keyPressEvent(event);
}

TMenuBar::TMenuBar(QWidget* parent) : QMenuBar(parent) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &TMenuBar::ToggleKeyboardMode);
}

TMenu* TMenuBar::AddMenu(const QString& caption) {
    auto* menu = new TMenu(caption, this);
    addMenu(menu);
    return menu;
}

void TMenuBar::LayOutAccessKeys() {
    LayOut(actions());
}

// The bar's keyboard mode is entered by Alt pressed and released alone; F10 says the same to
// it in those words: the Alt key's own events, whose modifiers include Alt itself.
void TMenuBar::ToggleKeyboardMode() {
    QWidget* target = window();
    const Qt::KeyboardModifiers raw =
        QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier).modifiers() == Qt::AltModifier
            ? Qt::NoModifier
            : Qt::AltModifier;
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, raw);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, raw);
    QCoreApplication::sendEvent(target, &release);
}

void TMenuBar::Highlight(QAction* action) {
    for (qsizetype i = 0; i < actions().size() && activeAction() != action; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QMenuBar::keyPressEvent(&right);
    }
    if (activeAction() != action) setActiveAction(action);
}

void TMenuBar::keyPressEvent(QKeyEvent* event) {
    // A chosen menu opens with its first item highlighted, as by Down on it.
    const auto opening = [](const QAction& item) {
        return item.menu() != nullptr ? Qt::Key_Down : Qt::Key_Return;
    };
    if (!ChooseByTypedCharacter(
            *this, event, activeAction(), [this](QAction* item) { Highlight(item); }, opening))
        QMenuBar::keyPressEvent(event);
}

}  // namespace tsifromer
