// The About window: heading, version, developer and tester, a picture, and "ОК", which hides
// the window. It is shown non-modally and kept when closed, so that it can be shown again.
#pragma once

#include <QLabel>

#include "ui/model/Layout.h"
#include "ui/model/NamedHandlers.h"
#include "ui/qt/Controls.h"
#include "ui/qt/Forms.h"

namespace tsifromer {

// A picture shown at its own size from the top-left corner. To assistive technology it is a
// picture of the size its window stores for it, whether or not it has been decoded yet.
class TImage : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;
};

class TForm2 : public TForm, public TForm2Handlers {
    Q_OBJECT

  public:
    TForm2();

    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr;

  protected:
    void Invoke(const layout::Handler& handler) override;
    void showEvent(QShowEvent* event) override;
    void setVisible(bool visible) override;

  private:
    // The window is made at start-up with every control, name and accessible name; what only
    // its sight needs (the labels fitted to their text, the decoded picture, the extent of the
    // client area) is done when it is first shown.
    void CompleteForSight();

    bool completed_ = false;
};

extern TForm2* Form2;

}  // namespace tsifromer
