// The form: a top-level window built from its stored layout, owned by the application's own
// window. It opens at its stored outer place and size, frame, caption and menu bar included:
// the place is a point of the screen in its own pixels, the size scales with the window's
// density, and the whole window is kept within its monitor's work area. Its controls stand at
// their places, scaled alike, on a sky-blue client area, with scroll bars when the client area
// is smaller than they need.
//
// A form knows nothing of the application: it announces to the window that owns it what the
// application hands on to the application model (notice::kCloseAsked, kActivation,
// kMinimizeChosen, and kFaultCaught from inside the window guard's catch block).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/Application.h"
#include "ui/model/Layout.h"

namespace tsifromer {

// Any control of the tables, as the one function that makes controls takes it.
struct ControlRow {
    std::string_view name;  // the row's, for the focus; empty for a control that takes none
    const wchar_t* windowClass = L"";
    std::string_view text;
    std::string_view accessibleName;  // empty: the text is the name
    layout::Rect rect;
    DWORD style = 0;
    layout::FontSpec font;
    layout::Cursor cursor = layout::Cursor::Arrow;
    int id = 0;
    const layout::Handler* handler = nullptr;
    bool sizesToText = false;  // a label: its stored size gives way to its text's
    DWORD extendedStyle = 0;
};

// Control identifiers: the display and its label, each window's buttons by their index in its
// table, the About window's labels and picture likewise.
inline constexpr int kDisplayId = 100;
inline constexpr int kDisplayLabelId = 101;
inline constexpr int kFirstButtonId = 1000;
inline constexpr int kFirstLabelId = 1100;
inline constexpr int kImageId = 1200;

ControlRow ControlOf(const layout::ButtonRow& row, int id);
ControlRow FieldOf(const layout::EditRow& row);
ControlRow LabelOf(const layout::EditRow& row);
ControlRow ControlOf(const layout::LabelRow& row, int id);
ControlRow ControlOf(const layout::ImageRow& row);

class TForm {
  public:
    TForm(app::WindowId id, HWND owner, const wchar_t* windowClass, const layout::WindowRow& window,
          layout::Size controlsExtent);
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm();

    app::WindowId Id() const { return id_; }

    // Null until the native window exists: at once for the main window, at its first showing
    // for any other.
    HWND Handle() const { return handle_; }
    void CreateNativeWindow();

    // Makes the window visible (restored if minimised), raises it and activates it; does not
    // wait for it to close. A hidden window comes onto the monitor of the program's active
    // window if that lies on another one.
    void Show(int showCommand = SW_SHOWNORMAL);
    bool Visible() const;

    // The control with the keyboard focus, if it is one of this window's, and the control of a
    // row's name.
    std::optional<app::ControlId> FocusedControl() const;
    HWND ControlNamed(std::string_view name) const;

  protected:
    // Makes a control from its row, at its place at the window's density; a button's clicks
    // and a menu item's choice invoke the row's handler.
    HWND AddControl(const ControlRow& row);
    // Builds the controls once the native window exists.
    virtual void CreateControls() = 0;
    // Hands a handler of this window to the application model (app::Application::Invoke).
    virtual void Invoke(const layout::Handler& handler) = 0;
    // A change notice of a control that has no handler (the display).
    virtual void Changed(int /*id*/) {}
    // A menu command, and a character typed in a menu (WM_MENUCHAR).
    virtual void MenuCommand(WPARAM /*command*/) {}
    virtual LRESULT MenuChar(HMENU /*menu*/, wchar_t /*typed*/) {
        return MAKELRESULT(0, MNC_IGNORE);
    }
    // Every control is in place at the window's density; a window with pictures fits them.
    virtual void LaidOut() {}
    // Opens the window against the right edge of the window stored at `left` as that one
    // opens, the top edges level, rather than at the window's own stored place.
    void OpenBeside(const layout::Rect& left);

    HWND Owner() const { return owner_; }
    int Dpi() const { return dpi_; }
    // A control's rectangle in the client area at the window's density, scrolled.
    RECT PlaceOf(const layout::Rect& rect) const;
    HMENU menuBar_ = nullptr;  // given to the native window when it is made

  private:
    struct Control {
        HWND handle;
        ControlRow row;
    };
    struct Font {
        layout::FontSpec spec;
        int dpi;
        HFONT handle;
    };

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    template <class Object>
    friend LRESULT DispatchToObject(HWND, UINT, WPARAM, LPARAM);
    const Control* ControlWithHandle(HWND handle) const;
    const Control* ControlWithId(int id) const;
    HFONT FontFor(const layout::FontSpec& spec);
    // Every control's font at the window's density.
    void ApplyFonts();
    // Places, fonts and scroll bars at the window's density.
    void LayOut();
    void LayOutControl(const Control& control);
    void UpdateScrollBars();
    void Scroll(int bar, WORD request);
    // The outer rectangle the window opens with at its density.
    layout::Rect OpeningPlace() const;
    // Onto the active window's monitor when that is another one, at the same offset from the
    // monitor's top-left corner (layout::MovedToMonitor).
    void MoveToMonitorOf(HWND active);
    void ApplyIcons();

    app::WindowId id_;
    HWND owner_;
    const wchar_t* windowClass_;
    layout::WindowRow window_;
    layout::Rect stored_;  // where it opens and its outer size at 96 dpi
    std::optional<layout::Rect> besideOf_;
    layout::Size controlsExtent_;
    HWND handle_ = nullptr;
    int dpi_ = 96;
    int scrollX_ = 0;
    int scrollY_ = 0;
    bool updatingScrollBars_ = false;
    HICON smallIcon_ = nullptr;
    HICON bigIcon_ = nullptr;
    std::vector<Control> controls_;
    std::vector<Font> fonts_;
};

// A text of the layout tables (UTF-8) as the windows take it.
std::wstring TextOf(std::string_view text);
COLORREF ColourOf(layout::Rgb rgb);
// The work area of the monitor that holds a point, or the nearest one.
layout::Rect WorkAreaAt(POINT point);
// A window's outer rectangle moved just far enough to be whole within its monitor's work area.
layout::Rect KeptWhole(const layout::Rect& outer);

}  // namespace tsifromer
