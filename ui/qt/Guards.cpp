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
        ReportCurrentException();
        return true;
    }
}

void TApplication::ReportCurrentException() noexcept {
    try {
        ReportFaultInFlight([this](const Exception& fault) { ReportFault(fault); });
    } catch (...) {
        // The report itself failed (no memory even for the box): the loop carries on.
    }
}

void TApplication::ReportFault(const Exception& fault) {
    // Whatever was tracking the mouse or a menu gives up before the box appears.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    for (int i = 0; i < 8 && activePopupWidget() != nullptr; ++i) activePopupWidget()->close();
    if (IsSilentFault(fault)) return;
    ShowFaultBox(fault);
}

void TApplication::ShowFaultBox(const Exception& fault) {
    const MessageBoxRequest request = FaultBox(fault, title_.toStdString());
    ApplicationMessageBox(QString::fromStdString(request.text),
                          QString::fromStdString(request.caption), request.flags);
}

int TApplication::ApplicationMessageBox(const QString& text, const QString& caption,
                                        unsigned flags) {
    // The box blocks input to every window of the program while it is shown (application
    // modality); afterwards the window that was active is active again.
    const QPointer<QWidget> active = activeWindow();
    const int result = ShowMessageBox(BoxOwner(), text, caption, flags);
    if (active != nullptr && active->isVisible()) active->activateWindow();
    return result;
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
        std::fputs("tsifromer: a fault could not be reported\n", stderr);
    }
}

}  // namespace tsifromer
