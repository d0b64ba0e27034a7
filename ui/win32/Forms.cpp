/*
 * Builds a form's native window and controls from layout rows, and keeps them placed, scrolled,
 * coloured and lettered at the window's density. CreateNativeWindow settles dpi_ first, because
 * places, fonts and icons are all worked out from it; AddControl then records each control with
 * its row in controls_, the list that later layout, painting and command handling go through.
 * Messages come in through WindowProcedure to Handle, which passes clicks to Invoke and text
 * changes to Changed. Closing, minimising and activation are not decided here but sent to the
 * owner window as notices.
 */
#include "ui/win32/Forms.h"

#include <algorithm>
#include <stdexcept>

#include "ui/win32/Accessibility.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Guards.h"
#include "ui/win32/Pictures.h"
#include "ui/win32/ResourceIds.h"
#include "ui/win32/SystemColours.h"
#include "ui/win32/TestHooks.h"
#include "ui/win32/Text.h"
#include "ui/win32/WindowObject.h"

namespace tsifromer {

namespace {

// WS_CLIPCHILDREN keeps the background fill of WM_ERASEBKGND off the controls, which would
// otherwise flicker each time the form is erased.
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

RECT RectOf(const layout::Rect& rect) {
    return {rect.left, rect.top, rect.Right(), rect.Bottom()};
}

// A RECT holds edges, a layout rectangle a corner and a size: edges 10, 20, 110, 70 become left
// 10, top 20, width 100, height 50.
layout::Rect LayoutRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void RegisterFormClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Registering a name a second time fails, so a class already there is kept, with the procedure
    // it was first given.
    if (GetClassInfoExW(instance, name, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The redraw styles repaint the whole client area when its size changes. No background brush
    // is set in the class, so the form must paint its own in WM_ERASEBKGND.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (RegisterClassExW(&windowClass) == 0) throw std::runtime_error("RegisterClassExW failed");
}

LPCWSTR CursorResource(layout::Cursor cursor) {
    switch (cursor) {
        case layout::Cursor::IBeam:
            return IDC_IBEAM;
        case layout::Cursor::HandPoint:
            return IDC_HAND;
        case layout::Cursor::Arrow:
            break;
    }
    return IDC_ARROW;
}

bool IsPicture(const ControlRow& row) {
    // The comparison is of exact letters, so a row must spell the class in capitals, as the rows
    // built here do. The mask is needed because the static control's types are numbers in the low
    // bits, not separate flags.
    return std::wstring_view(row.windowClass) == L"STATIC" &&
           (row.style & SS_TYPEMASK) == SS_BITMAP;
}

}  // namespace

std::wstring TextOf(std::string_view text) {
    return Widen(text);
}

COLORREF ColourOf(layout::Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// A point off every screen gets the nearest monitor's work area. If the monitor can't be read, the
// primary monitor's work area is used instead.
layout::Rect WorkAreaAt(POINT point) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return LayoutRect(area);
    }
    return LayoutRect(info.rcWork);
}

// The scale is 1.0 because the rectangle is already in the window's pixels, unlike the stored ones
// that OpeningPlace scales. With no monitor information it comes back unchanged.
layout::Rect KeptWhole(const layout::Rect& outer) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const RECT rect = RectOf(outer);
    const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return outer;
    return layout::PlaceOnScreen({outer, 1.0, LayoutRect(info.rcWork)});
}

// The id must differ from those of the form's other controls: WM_COMMAND looks the control up by
// id and takes the first match.
ControlRow ControlOf(const layout::ButtonRow& row, int id) {
    ControlRow control;
    control.name = row.name;
    control.windowClass = L"BUTTON";
    control.text = row.caption;
    control.accessibleName = row.accessibleName;
    control.rect = row.rect;
    control.style = WS_TABSTOP | BS_PUSHBUTTON;
    control.font = row.font;
    control.cursor = row.cursor;
    control.id = id;
    control.handler = row.handler;
    return control;
}

// No handler is set, which is how WM_COMMAND tells the field from a button and sends its EN_CHANGE
// to Changed. ES_AUTOHSCROLL lets the text grow wider than the field.
ControlRow FieldOf(const layout::EditRow& row) {
    ControlRow control;
    control.name = row.name;
    control.windowClass = L"EDIT";
    control.accessibleName = row.accessibleName;
    control.rect = row.rect;
    control.style = WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
    control.font = layout::kForm1.font;
    control.cursor = row.cursor;
    control.id = kDisplayId;
    control.extendedStyle = WS_EX_CLIENTEDGE;
    return control;
}

namespace {

// A label: plain text, no access-key marks.
ControlRow Label(std::string_view text, const layout::Rect& rect, const layout::FontSpec& font,
                 int id, bool sizesToText) {
    ControlRow control;
    control.windowClass = L"STATIC";
    control.text = text;
    control.rect = rect;
    control.style = SS_LEFT | SS_NOPREFIX;
    control.font = font;
    control.id = id;
    control.sizesToText = sizesToText;
    return control;
}

}  // namespace

ControlRow LabelOf(const layout::EditRow& row) {
    // The field's label keeps its stored rectangle instead of being measured.
    return Label(row.labelCaption, row.labelRect, layout::kForm1.font, kDisplayLabelId, false);
}

// LayOutControl measures this label's text, so the stored width and height serve only until the
// first layout.
ControlRow ControlOf(const layout::LabelRow& row, int id) {
    return Label(row.text, row.rect, row.font, id, true);
}

// ApplyFonts passes over pictures, but the font is still read for the text colour in
// WM_CTLCOLORSTATIC.
ControlRow ControlOf(const layout::ImageRow& row) {
    ControlRow control;
    control.windowClass = L"STATIC";
    control.accessibleName = row.accessibleName;
    control.rect = row.rect;
    control.style = SS_BITMAP;
    control.font = layout::kForm2.font;
    control.id = kImageId;
    return control;
}

TForm::TForm(app::WindowId id, HWND owner, const wchar_t* windowClass,
             const layout::WindowRow& window, layout::Size controlsExtent)
    : id_(id),
      owner_(owner),
      windowClass_(windowClass),
      window_(window),
      stored_(window.outer),
      controlsExtent_(controlsExtent) {}

// The order matters: annotations are cleared while the control handles are still valid, and the
// window goes, with its controls, before the fonts and icons they use are deleted.
TForm::~TForm() {
    for (const Control& control : controls_) ClearAnnotations(control.handle);
    if (handle_ != nullptr) KeepingControlWord([this] { return DestroyWindow(handle_); });
    for (const Font& font : fonts_) DeleteObject(font.handle);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
}

// Must be called before CreateNativeWindow, which reads the rectangle through OpeningPlace;
// afterwards it no longer moves the window.
void TForm::OpenBeside(const layout::Rect& left) {
    besideOf_ = left;
}

// The monitor is chosen by the stored top-left corner, before scaling. For a form opened beside
// another, the left one's place is worked out again from the rectangle given to OpenBeside and not
// read from its window, so a move by the user doesn't count.
layout::Rect TForm::OpeningPlace() const {
    const double scale = static_cast<double>(dpi_) / kLayoutDpi;
    const auto placed = [scale](const layout::Rect& stored) {
        return layout::PlaceOnScreen({stored, scale, WorkAreaAt({stored.left, stored.top})});
    };
    if (!besideOf_) return placed(stored_);
    return placed(layout::StoredBeside(placed(*besideOf_), stored_));
}

// A second call does nothing, so Show can call it every time. On failure it throws.
void TForm::CreateNativeWindow() {
    if (handle_ != nullptr) return;
    RegisterFormClass(windowClass_, &TForm::WindowProcedure);
    // The window's own density can't be asked before the window exists, so the first placing uses
    // the system's.
    dpi_ = SystemDpi();
    const layout::Rect place = OpeningPlace();
    const std::wstring caption = TextOf(window_.caption);
    const HWND created = KeepingControlWord([&] {
        return CreateWindowExW(0, windowClass_, caption.c_str(), kFormStyle, place.left, place.top,
                               place.width, place.height, owner_, menuBar_,
                               GetModuleHandleW(nullptr), this);
    });
    if (created == nullptr) throw std::runtime_error("CreateWindowExW failed for a form");
    handle_ = created;
    // A monitor of its own density: placed again at that one.
    if (const int dpi = WindowDpi(handle_); dpi != dpi_) {
        // Set before OpeningPlace is called again, which takes its scale from it.
        dpi_ = dpi;
        const layout::Rect again = OpeningPlace();
        SetWindowPos(handle_, nullptr, again.left, again.top, again.width, again.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The controls are made only now, when dpi_ and the window's size are settled. LayOut then
    // sizes the labels that fit their text and sets the scroll ranges.
    CreateControls();
    ApplyFonts();
    LayOut();
    ApplyIcons();
}

// The form's window must exist, since it is the parent. For a child window the menu argument
// carries the control's id, which comes back in the low word of WM_COMMAND's wParam.
HWND TForm::AddControl(const ControlRow& row) {
    const std::wstring text = TextOf(row.text);
    const RECT place = PlaceOf(row.rect);
    const HWND control = KeepingControlWord([&] {
        return CreateWindowExW(row.extendedStyle, row.windowClass, text.c_str(),
                               WS_CHILD | WS_VISIBLE | row.style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, handle_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                               GetModuleHandleW(nullptr), nullptr);
    });
    if (control == nullptr) throw std::runtime_error("CreateWindowExW failed for a control");
    // The row is kept with the handle because fonts, places, colours and cursors are taken from it
    // again whenever the density, size or scroll position changes.
    controls_.push_back({control, row});
    if (!row.accessibleName.empty()) AnnotateName(control, row.accessibleName);
    return control;
}

const TForm::Control* TForm::ControlWithHandle(HWND handle) const {
    for (const Control& control : controls_)
        if (control.handle == handle) return &control;
    return nullptr;
}

const TForm::Control* TForm::ControlWithId(int id) const {
    for (const Control& control : controls_)
        if (control.row.id == id) return &control;
    return nullptr;
}

// Fonts are shared by controls of the same specification and belong to the form, so callers must
// not delete them. The height is passed as negative to ask for the height of the characters and
// not of the whole cell: 12 at a density of 144 is passed as -18.
HFONT TForm::FontFor(const layout::FontSpec& spec) {
    for (const Font& font : fonts_)
        if (font.spec == spec && font.dpi == dpi_) return font.handle;
    const std::wstring family = TextOf(spec.family);
    // The captions are Russian: a font of the Cyrillic character set, so that where the named
    // family lacks it the system's font mapper takes one that has it.
    const HFONT handle =
        CreateFontW(-Scaled(spec.pixelHeight, dpi_), 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL,
                    FALSE, spec.underline, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str());
    fonts_.push_back({spec, dpi_, handle});
    return handle;
}

// Every control gets its new font before the old ones are deleted, so none is left holding a
// deleted handle. The FALSE means no redraw here; a density change invalidates the window
// afterwards.
void TForm::ApplyFonts() {
    for (const Control& control : controls_)
        if (!IsPicture(control.row))
            SendMessageW(control.handle, WM_SETFONT,
                         reinterpret_cast<WPARAM>(FontFor(control.row.font)), FALSE);
    // Fonts of another density are no longer used.
    std::erase_if(fonts_, [this](const Font& font) {
        if (font.dpi == dpi_) return false;
        DeleteObject(font.handle);
        return true;
    });
}

// Width and height are scaled by themselves, not as the difference of scaled edges, so controls of
// equal size stay equal wherever they stand. At 144 with scrollX_ 20, a left of 10 and width of 75
// give 15 - 20 = -5 and 113, so a right edge of 108.
RECT TForm::PlaceOf(const layout::Rect& rect) const {
    const int left = Scaled(rect.left, dpi_) - scrollX_;
    const int top = Scaled(rect.top, dpi_) - scrollY_;
    return {left, top, left + Scaled(rect.width, dpi_), top + Scaled(rect.height, dpi_)};
}

void TForm::LayOutControl(const Control& control) {
    RECT place = PlaceOf(control.row.rect);
    if (control.row.sizesToText) {
        // From its stored top-left corner, as large as its text in its font.
        const std::wstring text = TextOf(control.row.text);
        HDC context = GetDC(control.handle);
        // A fresh context has the system's default font, so the control's must be selected or the
        // extent would be wrong. The former one is put back before the context is released.
        const HGDIOBJ before = SelectObject(context, FontFor(control.row.font));
        SIZE extent{};
        GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(context, before);
        ReleaseDC(control.handle, context);
        place.right = place.left + extent.cx;
        place.bottom = place.top + extent.cy;
    }
    SetWindowPos(control.handle, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The scroll bars come first because updating them may change scrollX_ and scrollY_, which PlaceOf
// subtracts. LaidOut is called once the controls stand in their final places.
void TForm::LayOut() {
    UpdateScrollBars();
    for (const Control& control : controls_) LayOutControl(control);
    LaidOut();
}

void TForm::UpdateScrollBars() {
    // Showing or hiding a bar resizes the client area and sends WM_SIZE, which calls this method
    // again; the flag ends that inner call at once.
    if (handle_ == nullptr || updatingScrollBars_) return;
    updatingScrollBars_ = true;
    // Showing one bar narrows the client area, which may bring up the other: twice.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        GetClientRect(handle_, &client);
        const auto update = [this](int bar, int extent, int page, int& position) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            // The last value is inclusive, and the system stops the position at nMax - nPage + 1.
            // An extent of 300 with a page of 200 gives 299 - 200 + 1 = 100, exactly the hidden
            // part. A page as large as the extent hides the bar.
            info.nMax = extent - 1;
            info.nPage = static_cast<UINT>(std::max(page, 0));
            info.nPos = position;
            SetScrollInfo(handle_, bar, &info, TRUE);
            // Read back because the system may have reduced the position: when the page grows from
            // 200 to 250 in an extent of 300, a position of 100 becomes 50.
            info.fMask = SIF_POS;
            GetScrollInfo(handle_, bar, &info);
            position = info.nPos;
        };
        update(SB_HORZ, Scaled(controlsExtent_.width, dpi_), client.right, scrollX_);
        update(SB_VERT, Scaled(controlsExtent_.height, dpi_), client.bottom, scrollY_);
    }
    updatingScrollBars_ = false;
}

void TForm::Scroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    const int line = Scaled(8, dpi_);
    int position = info.nPos;
    switch (request) {
        case SB_LINEUP:
            position -= line;
            break;
        case SB_LINEDOWN:
            position += line;
            break;
        case SB_PAGEUP:
            position -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from the scroll information, whose position has 32 bits; the one in the
            // message has only 16.
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = info.nMin;
            break;
        case SB_BOTTOM:
            // Beyond the last reachable position when the page is larger than one; SetScrollInfo
            // brings it back.
            position = info.nMax;
            break;
        default:
            // Among others SB_ENDSCROLL, which ends a scroll and moves nothing.
            return;
    }
    // The position may be out of range by now, below zero after a line up at the top for instance.
    // The system limits it, and the value read back is the one used.
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(handle_, bar, &info, TRUE);
    GetScrollInfo(handle_, bar, &info);
    int& scrolled = bar == SB_HORZ ? scrollX_ : scrollY_;
    // Already at the end: nothing moves, so nothing is redrawn.
    if (info.nPos == scrolled) return;
    scrolled = info.nPos;
    // Only the places change, so the ranges are left alone and LaidOut is not called.
    for (const Control& control : controls_) LayOutControl(control);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TForm::ApplyIcons() {
    // The caption icons at the window's density, from the drawings of every size.
    const HICON small = IconAt(MAKEINTRESOURCEW(IDI_CAPTION), SystemMetricAt(SM_CXSMICON, dpi_));
    const HICON big = IconAt(MAKEINTRESOURCEW(IDI_CAPTION), SystemMetricAt(SM_CXICON, dpi_));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    // Destroyed only after WM_SETICON has put the new ones in their place, since the window does
    // not own its icons but goes on using the handles it was given.
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    smallIcon_ = small;
    bigIcon_ = big;
}

// Moves the form to the monitor of the window that was active. It stays where it is if that window
// is null, itself, the owner or hidden, or is on the same monitor already.
void TForm::MoveToMonitorOf(HWND active) {
    // The application's own window, never seen, stands on no monitor of the user's choosing.
    if (active == nullptr || active == handle_ || active == owner_ || !IsWindowVisible(active))
        return;
    const HMONITOR from = MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST);
    const HMONITOR to = MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST);
    if (from == nullptr || to == nullptr || from == to) return;
    MONITORINFO fromInfo{};
    fromInfo.cbSize = sizeof fromInfo;
    MONITORINFO toInfo{};
    toInfo.cbSize = sizeof toInfo;
    RECT outer{};
    if (!GetMonitorInfoW(from, &fromInfo) || !GetMonitorInfoW(to, &toInfo) ||
        !GetWindowRect(handle_, &outer))
        return;
    // The position is carried over between the whole monitor areas, with the target's work area
    // given as well.
    const layout::Rect moved =
        layout::MovedToMonitor(LayoutRect(outer), LayoutRect(fromInfo.rcMonitor),
                               LayoutRect(toInfo.rcMonitor), LayoutRect(toInfo.rcWork));
    SetWindowPos(handle_, nullptr, moved.left, moved.top, moved.width, moved.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The active window is read before anything is shown, since afterwards it would be this form. A
// form already visible passes null and keeps its monitor; a minimised one counts as visible too,
// unless it was also hidden.
void TForm::Show(int showCommand) {
    // The active window before this one takes the activation.
    const HWND active = Visible() ? nullptr : GetActiveWindow();
    CreateNativeWindow();
    // A minimised window's rectangle is its icon's: it moves once restored.
    const bool iconic = IsIconic(handle_);
    // Moved before it is shown, so that it does not appear on one monitor and jump to another.
    if (!iconic) MoveToMonitorOf(active);
    KeepingControlWord([&] {
        if (iconic)
            ShowWindow(handle_, SW_RESTORE);
        else
            ShowWindow(handle_, showCommand);
        // Only raises the form: the flags make the system ignore the zeros for place and size.
        SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(handle_);
        return SetActiveWindow(handle_);
    });
    if (iconic) MoveToMonitorOf(active);
}

bool TForm::Visible() const {
    return handle_ != nullptr && IsWindowVisible(handle_);
}

std::optional<app::ControlId> TForm::FocusedControl() const {
    const HWND focus = GetFocus();
    // Focus in another window, or in none, gives no control; so does a control whose row has no
    // name, such as a label.
    if (focus == nullptr || handle_ == nullptr || !IsChild(handle_, focus)) return std::nullopt;
    const Control* control = ControlWithHandle(focus);
    if (control == nullptr || control->row.name.empty()) return std::nullopt;
    return app::ControlNamed(id_, control->row.name);
}

HWND TForm::ControlNamed(std::string_view name) const {
    for (const Control& control : controls_)
        if (control.row.name == name) return control.handle;
    return nullptr;
}

LRESULT CALLBACK TForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(window,
                   [&] { return DispatchToObject<TForm>(window, message, wParam, lParam); });
}

// A case that returns has answered the message itself; one that breaks goes on to the system's
// default handling at the end.
LRESULT TForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(handle_, &client);
            const auto context = reinterpret_cast<HDC>(wParam);
            // The stock brush takes its colour from the context, so there is no brush to create or
            // delete when the system's colours change.
            SetDCBrushColor(context,
                            ColourOf(layout::BackgroundOf(window_, CurrentSystemColours())));
            FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            // Tells the system that the background is erased.
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const auto context = reinterpret_cast<HDC>(wParam);
            // A read-only or disabled Edit sends WM_CTLCOLORSTATIC too, so it also gets these
            // colours. For a window not in controls_ the form's own font decides the text colour.
            const Control* control = ControlWithHandle(reinterpret_cast<HWND>(lParam));
            const layout::SystemColours system = CurrentSystemColours();
            const COLORREF background = ColourOf(layout::BackgroundOf(window_, system));
            SetBkColor(context, background);
            SetTextColor(context,
                         ColourOf(layout::TextColourOf(
                             control != nullptr ? control->row.font : window_.font, system)));
            SetDCBrushColor(context, background);
            // The control fills its background with the returned brush, which has the same colour
            // as the one set behind the text, so no box shows around the letters.
            return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        }
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            // High contrast or the system's colours changed: drawn again in the new ones.
            RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            break;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                // A control's default handling asks its parent first, and TRUE stops it from
                // setting its own cursor. Over the bare form no control is found, and the class's
                // arrow applies.
                if (const Control* control = ControlWithHandle(reinterpret_cast<HWND>(wParam))) {
                    SetCursor(LoadCursorW(nullptr, CursorResource(control->row.cursor)));
                    return TRUE;
                }
            }
            break;
        case WM_COMMAND:
            // Notices from controls carry the control's handle here; menu items and accelerators
            // carry zero and differ in the high word, 0 for a menu and 1 for an accelerator.
            if (lParam != 0) {
                const Control* control = ControlWithId(LOWORD(wParam));
                if (control == nullptr) return 0;
                // A control with a handler has its other notices dropped; one without is listened
                // to only for changes of its text.
                if (control->row.handler != nullptr) {
                    if (HIWORD(wParam) == BN_CLICKED) Invoke(*control->row.handler);
                } else if (HIWORD(wParam) == EN_CHANGE) {
                    Changed(control->row.id);
                }
            } else if (HIWORD(wParam) == 0) {
                // The high word is zero, so wParam as a whole is the item's id.
                MenuCommand(wParam);
            }
            // The dialog keys' commands (Escape's IDCANCEL, Enter's IDOK) do nothing here.
            return 0;
        case WM_MENUCHAR:
            return MenuChar(reinterpret_cast<HMENU>(lParam), static_cast<wchar_t>(LOWORD(wParam)));
        case WM_SIZE:
            // A minimised window has no client area to lay out in; restoring it sends WM_SIZE
            // again.
            if (wParam != SIZE_MINIMIZED) {
                UpdateScrollBars();
                // This also runs in a WM_SIZE sent from within UpdateScrollBars, perhaps with an
                // old scroll position; the outer call lays the controls out again with the final
                // one.
                for (const Control& control : controls_) LayOutControl(control);
            }
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // A zero lParam means the window's own bars and not a scroll bar control.
            if (lParam == 0) Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits itself, so they are masked off: 0xF022 is still
            // SC_MINIMIZE, 0xF020.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                SendMessageW(owner_, notice::kMinimizeChosen, 0, reinterpret_cast<LPARAM>(this));
                // Returned without the default handling, so the form is not minimised by itself;
                // that is left to the owner.
                return 0;
            }
            break;
        case WM_CLOSE:
            // Every way of closing comes here; no window refuses. The window is hidden rather
            // than destroyed, so that it keeps its place and size (the application model hides
            // it, and ends the program when it is the main window).
            SendMessageW(owner_, notice::kCloseAsked, 0, reinterpret_cast<LPARAM>(this));
            return 0;
        case WM_ACTIVATE:
            // The model gives the focus back to the control that had it.
            if (LOWORD(wParam) == WA_INACTIVE || !IsIconic(handle_))
                SendMessageW(owner_, notice::kActivation, LOWORD(wParam) != WA_INACTIVE,
                             reinterpret_cast<LPARAM>(this));
            // The default handling would give the focus to the form itself, over the control the
            // model chose.
            return 0;
        case WM_GETDPISCALEDSIZE: {
            // The outer size scales with the density, frame and menu bar included.
            RECT outer{};
            GetWindowRect(handle_, &outer);
            auto* size = reinterpret_cast<SIZE*>(lParam);
            const int dpi = static_cast<int>(LOWORD(wParam));
            // dpi_ is still the old density here: an outer width of 800 at 96 becomes 1200 for
            // 144.
            size->cx = MulDiv(outer.right - outer.left, dpi, dpi_);
            size->cy = MulDiv(outer.bottom - outer.top, dpi, dpi_);
            return TRUE;
        }
        case WM_COPYDATA: {
            DensityChange change{};
            if (lParam == 0 ||
                !DensityChangeForTests(*reinterpret_cast<const COPYDATASTRUCT*>(lParam), change))
                break;
            // The density goes in both words, as in the system's own message. The rectangle is a
            // local, which is enough because Handle reads it before returning.
            return Handle(WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi),
                          reinterpret_cast<LPARAM>(&change.suggested));
        }
        case WM_DPICHANGED: {
            // Set first: the fonts, places and icons below all read it.
            dpi_ = HIWORD(wParam);
            const layout::Rect kept = KeptWhole(LayoutRect(*reinterpret_cast<const RECT*>(lParam)));
            ApplyFonts();
            SetWindowPos(handle_, nullptr, kept.left, kept.top, kept.width, kept.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // The move above lays the controls out only if it changes the size and so sends
            // WM_SIZE. This call covers the other case too, and calls LaidOut, which WM_SIZE does
            // not.
            LayOut();
            ApplyIcons();
            InvalidateRect(handle_, nullptr, TRUE);
            return 0;
        }
        case WM_QUERYENDSESSION:
            // No window asks before closing: the session may always end.
            return TRUE;
        default:
            break;
    }
    // The system makes windows of its own in the default handling: the menus' and the window
    // menu's, opened from the menu bar, the caption or the keyboard.
    return KeepingControlWord([&] { return DefWindowProcW(handle_, message, wParam, lParam); });
}

}  // namespace tsifromer
