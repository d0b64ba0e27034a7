// The About window: heading, version, developer and tester, a picture, and "ОК", which hides
// the window. It is shown non-modally and kept when closed, so that it can be shown again.
#pragma once

#include "ui/model/Layout.h"
#include "ui/model/NamedHandlers.h"
#include "ui/win32/Forms.h"

namespace tsifromer {

class TForm2 : public TForm, public TForm2Handlers {
  public:
    explicit TForm2(HWND owner);
    ~TForm2() override;

    HWND Image1 = nullptr;
    HWND Button1 = nullptr;

  protected:
    void CreateControls() override;
    void Invoke(const layout::Handler& handler) override;
    // The picture, decoded for the window's density.
    void LaidOut() override;

  private:
    HBITMAP picture_ = nullptr;
    int pictureDpi_ = 0;
};

extern TForm2* Form2;

}  // namespace tsifromer
