/*
 * Keeps C++ exceptions from passing out of event dispatch and turns faults into message boxes. An
 * exception thrown while an event is delivered is caught in notify and handed to model_, after
 * which the loop goes on. Outside the loop, the fault in flight becomes a last-resort box, or text
 * on stderr while no application object exists.
 */
#include "ui/qt/Guards.h"

#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "ui/model/FaultBox.h"
#include "ui/qt/Application.h"
#include "ui/qt/MessageBox.h"

namespace tsifromer {

namespace {

// The window a box belongs to: the main window while it is shown, else the active one, else
// none.
QWidget* BoxOwner() {
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->isVisible())
        return Application->MainForm();
    return QApplication::activeWindow();
}

}  // namespace

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Called inside the catch block, while the exception is still current; returning true
        // tells Qt the event was dealt with.
        model_.ReportCaught();
        return true;
    }
}

void TApplication::CancelModes() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    // Closing a nested popup uncovers the one below, so three open menus take three passes; the
    // limit of 8 ends the loop if a popup stays open.
    for (int i = 0; i < 8 && activePopupWidget() != nullptr; ++i) activePopupWidget()->close();
}

void TApplication::ShowBox(const MessageBoxRequest& request) {
    ApplicationMessageBox(QString::fromStdString(request.text),
                          QString::fromStdString(request.caption), request.flags);
}

int TApplication::ApplicationMessageBox(const QString& text, const QString& caption,
                                        unsigned flags) {
    // The box blocks input to every window of the program while it is shown (application
    // modality).
    return ShowMessageBox(BoxOwner(), text, caption, flags);
}

void ReportFaultOutsideLoop(const std::string& moduleName) noexcept {
    try {
        ResetFpu();
        const MessageBoxRequest request = LastResortBox(FaultInFlight(), moduleName, 0);
        if (Application != nullptr) {
            ShowMessageBox(BoxOwner(), QString::fromStdString(request.text),
                           QString::fromStdString(request.caption), request.flags);
        } else {
            std::fputs(request.text.c_str(), stderr);
        }
    } catch (...) {
        // An exception leaving this noexcept function would call std::terminate, so a failure
        // while reporting ends here with a fixed text.
        std::fputs("tsifromer: a fault could not be reported\n", stderr);
    }
}

}  // namespace tsifromer
