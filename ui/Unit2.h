// The About window: heading, version, developer and tester, a picture, and "ОК", which hides
// the window. It is shown non-modally and kept when closed, so that it can be shown again.
#pragma once

#include <QLabel>

#include "ui/Controls.h"
#include "ui/Forms.h"

namespace tsifromer {

class TForm2 : public TForm {
    Q_OBJECT

  public:
    TForm2();

    QLabel* Image1 = nullptr;
    TButton* Button1 = nullptr;

    void Button1Click();

  protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm2* Form2;

}  // namespace tsifromer
