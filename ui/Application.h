// The application object: title, icon, the two forms, the message loop and its guards, and
// the error box. Every toolkit call the windows make beyond drawing their controls goes through
// here or through TForm.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <exception>
#include <string>
#include <vector>

#include "errors/Faults.h"
#include "ui/Forms.h"

namespace tsifromer {

class TApplication : public QApplication {
    Q_OBJECT

  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Runs the start-up hook a module may register; this program registers none.
    void Initialize() {}

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    // The program icon. The windows and the task-bar entry get it once the main window's first
    // frame is out (FirstFramePainted).
    const QIcon& Icon() const { return icon_; }

    // Creates a form. The first one created becomes the main window and gets its native window
    // at once; the reference stays empty if construction fails.
    template <class Form>
    void CreateForm(Form*& reference) {
        reference = nullptr;
        reference = new Form();
        Adopt(reference);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main window and runs the message loop until Terminate.
    void Run();
    // Ends the message loop; only closing the main window, or the end of the session, does.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The shutdown step: hides every window, then destroys the forms, the last created first.
    void DestroyForms();

    // Called by the main window when it is minimised or restored: the other windows, and a
    // message box it owns, go down and come back with it.
    void MainFormMinimized(bool minimized);
    // Activates the first visible form other than the one given, if any.
    void ActivateNextForm(const TForm* leaving);
    // Called by the main window when its first frame has been painted and sent: what no user
    // needs before that frame (the program icon) is done next.
    void FirstFramePainted();

    // The window guard: runs a handler, and reports any fault that leaves it.
    template <class Handler>
    void Guard(Handler&& handler) noexcept {
        try {
            handler();
        } catch (...) {
            ReportCurrentException();
        }
    }

    void ReportFault(const Exception& fault);
    void ShowFaultBox(const Exception& fault);
    // A message box modal to the whole program; returns the button chosen (box::kIdOk).
    int ApplicationMessageBox(const QString& text, const QString& caption, unsigned flags);

    // The loop guard: every dispatch runs inside it.
    bool notify(QObject* receiver, QEvent* event) override;

  protected:
    bool event(QEvent* event) override;

  private:
    void Adopt(TForm* form);
    // Gives the program icon to the application and every form.
    void ApplyIcon();
    // Inside a catch block: reports the exception being handled as the fault it stands for.
    void ReportCurrentException() noexcept;
    void WatchTerminationSignals();

    QString title_;
    QIcon icon_;
    bool iconApplied_ = false;
    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
    std::vector<QPointer<TForm>> hiddenWithMainForm_;
    bool terminated_ = false;
    // Made at start-up so that running out of memory can still be reported.
    const EOutOfMemory outOfMemory_;
};

extern TApplication* Application;

// The last-resort report for a fault outside the message loop, inside a catch block: the
// "Application Error" box when the application object exists, else the same text on stderr.
void ReportFaultOutsideLoop(const std::string& moduleName) noexcept;

// The program icon: the 32 x 32 picture (the icon file's own pixels, stored as PNG as well) and
// the larger renderings of it, so that the windows' icon stays crisp on a dense screen. All are
// PNG, which the toolkit reads without a plugin, and each is decoded when asked for and not
// kept. No scalable rendering: that is for the desktop's icon theme, and reading it would load
// the SVG module.
QIcon ProgramIcon();

// Qt's own texts (the display's context menu, any standard button Qt draws) in Russian, the
// interface's language whatever the user's locale: the one catalogue qtbase_ru.qm, opened in
// the folder by its name, with no search through locale names. Returns the installed
// translator, owned by the application, or nullptr where the catalogue is missing or
// unreadable; then Qt's English stays.
QTranslator* InstallToolkitTranslation(const QString& folder);
// Where Qt's catalogues are installed.
QString ToolkitTranslationsFolder();

}  // namespace tsifromer
