#include "ui/win32/Application.h"

#include <algorithm>
#include <stdexcept>

#include "ui/model/Layout.h"
#include "ui/win32/Accessibility.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Guards.h"
#include "ui/win32/Pictures.h"
#include "ui/win32/TestHooks.h"
#include "ui/win32/Text.h"
#include "ui/win32/WindowObject.h"

namespace tsifromer {

TApplication* Application = nullptr;

namespace {

constexpr wchar_t kWindowClass[] = L"TApplication";

}  // namespace

TApplication::TApplication() {
    Application = this;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TApplication::WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0)
        throw std::runtime_error("RegisterClassExW failed for the application");
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    testSeparator_ = RegisterWindowMessageW(L"TsifromerTestSeparator");

    // No size, at the middle of the primary monitor's work area: the error box it owns opens
    // there.
    const layout::Rect area = WorkAreaAt({0, 0});
    const HWND created = KeepingControlWord([&] {
        return CreateWindowExW(
            0, kWindowClass, L"",
            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
            area.left + area.width / 2, area.top + area.height / 2, 0, 0, nullptr, nullptr,
            instance, this);
    });
    if (created == nullptr) throw std::runtime_error("CreateWindowExW failed for the application");
    handle_ = created;
    // Its window menu keeps Restore, Minimize and Close, with a separator before Close;
    // whatever else the system puts there goes (Wine adds an item and a separator of its own).
    if (const HMENU menu = GetSystemMenu(handle_, FALSE)) {
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            const UINT command = GetMenuItemID(menu, i);
            if (command != SC_RESTORE && command != SC_MINIMIZE && command != SC_CLOSE)
                DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        }
        InsertMenuW(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    }
    // MAINICON for the task-bar entry, at the system's sizes.
    const int dpi = SystemDpi();
    bigIcon_ = IconAt(L"MAINICON", SystemMetricAt(SM_CXICON, dpi));
    smallIcon_ = IconAt(L"MAINICON", SystemMetricAt(SM_CXSMICON, dpi));
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

TApplication::~TApplication() {
    DestroyForms();
    if (handle_ != nullptr) KeepingControlWord([this] { return DestroyWindow(handle_); });
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
    UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
    if (Application == this) Application = nullptr;
}

std::string TApplication::Title() const {
    wchar_t text[256];
    const int length = GetWindowTextW(handle_, text, 256);
    return Narrow(std::wstring_view(text, static_cast<std::size_t>(std::max(length, 0))));
}

void TApplication::SetTitle(std::string_view title) {
    SetWindowTextW(handle_, Widen(title).c_str());
}

void TApplication::Adopt(TForm* form) {
    forms_.push_back(form);
    if (mainForm_ == nullptr) {
        mainForm_ = form;
        terminated_ = false;
        form->CreateNativeWindow();
    }
}

bool TApplication::IsForm(HWND window) const {
    return std::any_of(forms_.begin(), forms_.end(),
                       [window](const TForm* form) { return form->Handle() == window; });
}

int TApplication::Run() {
    if (mainForm_ == nullptr || terminated_) return 0;
    // The show state the program was started with: maximised, or minimised to the task-bar
    // entry; anything else opens the main window as it is stored.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int state = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_NORMAL;
    KeepingControlWord([this] { return ShowWindow(handle_, SW_SHOWNOACTIVATE); });
    if (state == SW_SHOWMINNOACTIVE) {
        model_.StartsMinimized();
        KeepingControlWord([this] { return ShowWindow(handle_, SW_MINIMIZE); });
    } else {
        mainForm_->Show(state == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    // Until the loop takes the quit message, so that none is left in the queue for a box shown
    // at shutdown, which would take it as its own end.
    MSG message{};
    int exitCode = 0;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            exitCode = static_cast<int>(message.wParam);
            break;
        }
        if (got < 0) break;
        // The loop guard: whatever escapes a dispatch all the same is reported here.
        try {
            // The keyboard of the forms: Tab and Shift+Tab through the controls, the display's
            // text selected when Tab enters it.
            const HWND root = GetAncestor(message.hwnd, GA_ROOT);
            if (root != nullptr && IsForm(root) && IsDialogMessageW(root, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } catch (...) {
            model_.ReportCaught();
        }
    }
    return exitCode;
}

void TApplication::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    PostQuitMessage(0);
}

void TApplication::DestroyForms() {
    for (TForm* form : forms_)
        if (form->Handle() != nullptr)
            KeepingControlWord([form] { return ShowWindow(form->Handle(), SW_HIDE); });
    while (!forms_.empty()) {
        TForm* form = forms_.back();
        forms_.pop_back();
        if (form == mainForm_) mainForm_ = nullptr;
        delete form;
    }
}

void TApplication::Minimize() {
    KeepingControlWord([this] { return ShowWindow(handle_, SW_MINIMIZE); });
}

void TApplication::Announce(const std::string&) {
    // The text is the display's, which readers take as the live region's value.
    if (const TForm* form = FormOf(app::WindowId::Main))
        LiveRegionChanged(form->ControlNamed(layout::kDisplay.name));
}

void TApplication::EndLoop() {
    Terminate();
}

TForm* TApplication::FormOf(app::WindowId window) const {
    for (TForm* form : forms_)
        if (form->Id() == window) return form;
    return nullptr;
}

void TApplication::ActivateVisibleForm() {
    for (TForm* form : forms_) {
        if (!form->Visible()) continue;
        SetActiveWindow(form->Handle());
        return;
    }
}

bool TApplication::Visible(app::WindowId window) const {
    const TForm* form = FormOf(window);
    return form != nullptr && form->Visible();
}

std::optional<app::WindowId> TApplication::ActiveWindow() const {
    const HWND active = GetActiveWindow();
    for (const TForm* form : forms_)
        if (form->Handle() != nullptr && form->Handle() == active) return form->Id();
    return std::nullopt;
}

void TApplication::Show(app::WindowId window) {
    if (TForm* form = FormOf(window)) form->Show();
}

void TApplication::ShowInactive(app::WindowId window) {
    if (TForm* form = FormOf(window); form != nullptr && form->Handle() != nullptr)
        KeepingControlWord([form] { return ShowWindow(form->Handle(), SW_SHOWNA); });
}

void TApplication::Hide(app::WindowId window) {
    if (TForm* form = FormOf(window); form != nullptr && form->Handle() != nullptr)
        KeepingControlWord([form] { return ShowWindow(form->Handle(), SW_HIDE); });
}

void TApplication::Activate(app::WindowId window) {
    if (TForm* form = FormOf(window); form != nullptr && form->Visible())
        SetActiveWindow(form->Handle());
}

std::optional<app::ControlId> TApplication::FocusedControl(app::WindowId window) const {
    const TForm* form = FormOf(window);
    return form != nullptr ? form->FocusedControl() : std::nullopt;
}

void TApplication::Focus(const app::ControlId& control) {
    const TForm* form = FormOf(control.window);
    if (form == nullptr) return;
    if (const HWND handle = form->ControlNamed(control.name); handle != nullptr) SetFocus(handle);
}

LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    return Guarded(window,
                   [&] { return DispatchToObject<TApplication>(window, message, wParam, lParam); });
}

LRESULT TApplication::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case notice::kFaultCaught:
            // Sent from inside the catch block of a window guard.
            model_.ReportCaught();
            return 0;
        case notice::kCloseAsked:
            model_.Close(reinterpret_cast<const TForm*>(lParam)->Id());
            return 0;
        case notice::kActivation: {
            const app::WindowId form = reinterpret_cast<const TForm*>(lParam)->Id();
            if (wParam != 0)
                model_.Activated(form);
            else
                model_.Deactivated(form);
            return 0;
        }
        case notice::kMinimizeChosen: {
            auto* form = reinterpret_cast<TForm*>(lParam);
            if (form == mainForm_)
                Minimize();
            else if (form != nullptr && form->Handle() != nullptr)
                KeepingControlWord([form] { return ShowWindow(form->Handle(), SW_MINIMIZE); });
            return 0;
        }
        case WM_SIZE:
            // However the application was minimised, its windows go with it.
            if (wParam == SIZE_MINIMIZED)
                model_.Minimized();
            else if (wParam == SIZE_RESTORED)
                model_.Restored();
            return 0;
        case WM_ACTIVATE:
            // The application's window is never seen: the activation goes on to the main
            // window, or the form that is visible.
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(handle_)) {
                if (mainForm_ != nullptr && mainForm_->Visible() &&
                    IsWindowEnabled(mainForm_->Handle()))
                    SetActiveWindow(mainForm_->Handle());
                else
                    ActivateVisibleForm();
            }
            return 0;
        case WM_CLOSE:
            // Close in the task-bar entry's menu: as closing the main window.
            model_.Close(app::WindowId::Main);
            return 0;
        case WM_SETTINGCHANGE:  // WM_WININICHANGE is the same message
            model_.SettingsChanged();
            break;
        case WM_QUERYENDSESSION:
            // Nothing is kept between runs: the session never has to wait.
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != 0) {
                // The session ends once this returns: the program ends here, as after Exit.
                model_.EndSession();
                DestroyForms();
                ExitProcess(0);
            }
            return 0;
        default:
            if (message == taskbarCreated_ && message != 0) {
                model_.SettingsChanged();
                return 0;
            }
            if (message == testSeparator_ && message != 0)
                return SetSeparatorForTests(static_cast<char>(wParam)) ? 1 : 0;
            break;
    }
    // The window menu of the task-bar entry is a window the system makes.
    return KeepingControlWord([&] { return DefWindowProcW(handle_, message, wParam, lParam); });
}

}  // namespace tsifromer
