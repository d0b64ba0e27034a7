#include "ui/qt/MessageBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "ui/model/FaultBox.h"

namespace tsifromer {

namespace {

// The program's boxes show the error icon or none.
QMessageBox::Icon IconOf(unsigned flags) {
    return (flags & box::kIconError) != 0 ? QMessageBox::Critical : QMessageBox::NoIcon;
}

// A message box kept whole on its screen. Qt centres a dialog on its owner and keeps only its
// client area on the screen; a long message beside a window near the edge would leave part of
// the frame off it.
class TMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        // Sizes the box to its text, then centres it.
        QMessageBox::showEvent(event);
        if (event->spontaneous() || windowHandle() == nullptr || screen() == nullptr) return;
        const QRect screen = this->screen()->availableGeometry();
        // The frame is known once the platform has told it; until then, the box alone.
        const QRect outer = geometry().marginsAdded(windowHandle()->frameMargins());
        const auto within = [](int at, int length, int first, int extent) {
            return std::max(first, std::min(at, first + extent - length));
        };
        // A window's position is that of its frame.
        const QPoint at(within(outer.x(), outer.width(), screen.x(), screen.width()),
                        within(outer.y(), outer.height(), screen.y(), screen.height()));
        if (at != outer.topLeft()) move(at);
    }
};

}  // namespace

// One OK button, whose caption is the Cyrillic "ОК" of the program's own texts.
//
// A box minimised on its own would leave a window that looks usable and ignores every input,
// since the box blocks the program. So it is a dialog of its owner, transient for it: it has
// no task-bar entry of its own and no minimise or maximise button, and the window manager
// minimises and restores it with its owner (as the application does where there is none).
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
    // Owned by the window, which may be destroyed while the box is up.
    const QPointer<QMessageBox> box = new TMessageBox(owner);
    box->setIcon(IconOf(flags));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setWindowTitle(caption);
    box->setWindowModality(Qt::ApplicationModal);
    // After the modality, which sets the flags of a plain dialog anew.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
    // A button of the box's own rather than Qt's standard one, which takes Qt's text again
    // whenever the language changes, as it does for every window the main window owns once a
    // catalogue is installed.
    QPushButton* ok = box->addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->exec();
    delete box.data();
    return box::kIdOk;
}

}  // namespace tsifromer
