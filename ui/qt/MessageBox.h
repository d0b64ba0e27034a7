// The message box: modal to the whole program, kept whole on its screen, with one OK button, and
// read by assistive technology as the message it shows.
#pragma once

#include <QString>
#include <QWidget>

namespace tsifromer {

// Shows a box of the flags ui/model gives (box::), as a dialog of the owner when there is one,
// and waits for it to be answered; returns the button chosen (box::kIdOk). The text is plain.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

}  // namespace tsifromer
