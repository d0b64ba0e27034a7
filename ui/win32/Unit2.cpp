#include "ui/win32/Unit2.h"

#include "ui/win32/Application.h"
#include "ui/win32/Controls.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Pictures.h"

namespace tsifromer {

TForm2* Form2 = nullptr;

TForm2::TForm2(HWND owner)
    : TForm(app::WindowId::About, owner, L"TForm2", layout::kForm2, layout::Form2ControlsExtent()),
      TForm2Handlers(Application->Model()) {
    // At every density the two windows open side by side, as they are stored at 96 dpi.
    OpenBeside(layout::kForm1.outer);
}

TForm2::~TForm2() {
    if (picture_ != nullptr) DeleteObject(picture_);
}

void TForm2::CreateControls() {
    int id = kFirstLabelId;
    for (const layout::LabelRow& row : layout::kForm2Labels) AddControl(ControlOf(row, id++));
    Image1 = AddControl(ControlOf(layout::kForm2Image));
    // The only control that takes the focus.
    Button1 = AddControl(ControlOf(layout::kForm2Button, kFirstButtonId));
    MakeKeypadButton(Button1);
}

void TForm2::LaidOut() {
    if (pictureDpi_ == Dpi()) return;
    pictureDpi_ = Dpi();
    // The picture is as large as its area: at 96 dpi its own size, scaled with the window at
    // any other.
    const layout::Rect& area = layout::kForm2Image.rect;
    const HBITMAP picture =
        DecodePicture(L"ABOUTPICTURE", Scaled(area.width, Dpi()), Scaled(area.height, Dpi()));
    SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    if (picture_ != nullptr) DeleteObject(picture_);
    picture_ = picture;
    const RECT place = PlaceOf(area);
    SetWindowPos(Image1, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm2::Invoke(const layout::Handler& handler) {
    Model().Invoke(*this, handler);
}

}  // namespace tsifromer
