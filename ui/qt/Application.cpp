#include "ui/qt/Application.h"

#include <malloc.h>

#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>

#include "ui/qt/Announcer.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/Style.h"
#include "ui/qt/TerminationSignals.h"

namespace tsifromer {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    setStyle(new TStyle);
    setQuitOnLastWindowClosed(false);
    // The desktop entry installed with the program, so that the desktop shows its icon.
    setDesktopFileName(QStringLiteral("ru.tsifromer.Tsifromer"));
    // Decoded only when a window hands it to the display, after the first frame (ApplyIcon).
    icon_ = ProgramIcon();
    // Nothing is kept between runs, so there is nothing to save and no need to be restarted;
    // the session is never asked to wait.
    const auto keepNothing = [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    };
    connect(this, &QGuiApplication::commitDataRequest, this, keepNothing);
    connect(this, &QGuiApplication::saveStateRequest, this, keepNothing);
    WatchTerminationSignals(this, [this] { model_.EndSession(); });
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::Adopt(TForm* form) {
    forms_.emplace_back(form);
    if (iconApplied_) form->setWindowIcon(icon_);
    const app::WindowId id = form->Id();
    connect(form, &TForm::CloseAsked, this, [this, id] { model_.Close(id); });
    connect(form, &TForm::ActivationChanged, this, [this, id](bool active) {
        if (active)
            model_.Activated(id);
        else
            model_.Deactivated(id);
    });
    connect(form, &TForm::SettingsChanged, this, [this] { model_.SettingsChanged(); });
    if (mainForm_ == nullptr) {
        mainForm_ = form;
        terminated_ = false;
        connect(form, &TForm::FirstFramePainted, this, &TApplication::FirstFramePainted);
        connect(form, &TForm::MinimizedChanged, this, &TApplication::MainFormMinimized);
        form->CreateNativeWindow();
    }
}

void TApplication::ApplyIcon() {
    if (iconApplied_) return;
    iconApplied_ = true;
    // The forms first: a window that has its own icon ignores the application's, so each window
    // hands the icon to the display once.
    for (const QPointer<TForm>& form : forms_)
        if (form != nullptr) form->setWindowIcon(icon_);
    setWindowIcon(icon_);
    // The start-up is over: what it used and freed, the icon's decoding last, goes back to the
    // system.
    malloc_trim(0);
}

void TApplication::FirstFramePainted() {
    // Queued: the frame has been sent to the display, and the icon's decoding waits for the
    // next turn of the loop.
    if (!iconApplied_) QTimer::singleShot(0, this, &TApplication::ApplyIcon);
}

void TApplication::Run() {
    if (mainForm_ != nullptr && !terminated_) mainForm_->show();
    // A main window that is not painted soon (a window manager that keeps it unseen) gets its
    // icon all the same.
    QTimer::singleShot(1000, this, &TApplication::ApplyIcon);
    if (!terminated_) exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    // Unlike quit(), exit() cannot be refused by a window that keeps itself open on close.
    exit(0);
}

void TApplication::DestroyForms() {
    for (const QPointer<TForm>& form : forms_)
        if (form != nullptr) form->hide();
    while (!forms_.empty()) {
        delete forms_.back().data();
        forms_.pop_back();
    }
    // Forms made again (as the window tests make them) start afresh.
    model_.Reset();
}

std::string TApplication::Title() const {
    return title_.toStdString();
}

void TApplication::Announce(const std::string& text) {
    if (TForm* form = FormOf(app::WindowId::Main))
        ::tsifromer::Announce(form, QString::fromStdString(text));
}

void TApplication::EndLoop() {
    Terminate();
}

TForm* TApplication::FormOf(app::WindowId window) const {
    for (const QPointer<TForm>& form : forms_)
        if (form != nullptr && form->Id() == window) return form;
    return nullptr;
}

bool TApplication::Visible(app::WindowId window) const {
    const TForm* form = FormOf(window);
    return form != nullptr && form->isVisible();
}

std::optional<app::WindowId> TApplication::ActiveWindow() const {
    for (const QPointer<TForm>& form : forms_)
        if (form != nullptr && form->isActiveWindow()) return form->Id();
    return std::nullopt;
}

void TApplication::Show(app::WindowId window) {
    if (TForm* form = FormOf(window)) form->Show();
}

void TApplication::ShowInactive(app::WindowId window) {
    if (TForm* form = FormOf(window)) form->show();
}

void TApplication::Hide(app::WindowId window) {
    if (TForm* form = FormOf(window)) form->hide();
}

void TApplication::Activate(app::WindowId window) {
    if (TForm* form = FormOf(window)) form->activateWindow();
}

std::optional<app::ControlId> TApplication::FocusedControl(app::WindowId window) const {
    const TForm* form = FormOf(window);
    if (form == nullptr) return std::nullopt;
    const QWidget* focused = form->focusWidget();
    if (focused == nullptr) return std::nullopt;
    return app::ControlNamed(window, focused->objectName().toStdString());
}

void TApplication::Focus(const app::ControlId& control) {
    TForm* form = FormOf(control.window);
    if (form == nullptr) return;
    auto* widget = form->findChild<QWidget*>(TextOf(control.name));
    // Given back as the window's own focus is on its activation: the display's text is not
    // selected for it.
    if (widget != nullptr && !widget->hasFocus()) widget->setFocus(Qt::ActiveWindowFocusReason);
}

void TApplication::MainFormMinimized(bool minimized) {
    if (minimized)
        model_.Minimized();
    else
        model_.Restored();
    // A message box the main window owns is minimised and restored with it rather than
    // hidden: hiding would end the box's modal loop as if it had been answered.
    QList<QMessageBox*> boxes;
    if (mainForm_ != nullptr)
        for (QMessageBox* box : mainForm_->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
            if (box->isVisible()) boxes.push_back(box);
    for (QMessageBox* box : boxes)
        if (box->isMinimized() != minimized)
            box->setWindowState(box->windowState() ^ Qt::WindowMinimized);
    if (!minimized && !boxes.isEmpty()) boxes.back()->activateWindow();
}

bool TApplication::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::LocaleChange:
            model_.SettingsChanged();
            break;
        case QEvent::Quit:
            // The session is ending (or something asked the program to quit): end at once,
            // without asking any window.
            model_.EndSession();
            return true;
        default:
            break;
    }
    return QApplication::event(event);
}

}  // namespace tsifromer
