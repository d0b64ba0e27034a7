// The application object: title, icon, the forms and their bookkeeping, the message loop and
// its guards. It connects to what each form announces; no form calls it.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <vector>

#include "errors/Faults.h"
#include "ui/qt/Forms.h"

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
    // frame is out.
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

    // Shows the box for a fault (FaultBox) under the program's title.
    void ShowFaultBox(const Exception& fault);
    // A message box modal to the whole program; returns the button chosen (box::kIdOk).
    int ApplicationMessageBox(const QString& text, const QString& caption, unsigned flags);

    // The loop guard: every dispatch runs inside it (Guards.cpp).
    bool notify(QObject* receiver, QEvent* event) override;

  protected:
    bool event(QEvent* event) override;

  private:
    // Connects to what the form announces; the first form becomes the main window.
    void Adopt(TForm* form);
    // The main window was minimised or restored: the other windows, and a message box it owns,
    // go down and come back with it.
    void MainFormMinimized(bool minimized);
    // Activates the first visible form other than the one given, if any.
    void ActivateNextForm(const TForm* leaving);
    // The main window's first frame has been painted and sent: what no user needs before that
    // frame (the program icon) is done next.
    void FirstFramePainted();
    // Gives the program icon to the application and every form.
    void ApplyIcon();

    // The guards' report (Guards.cpp). Inside a catch block: reports the exception being
    // handled as the fault it stands for.
    void ReportCurrentException() noexcept;
    void ReportFault(const Exception& fault);

    QString title_;
    QIcon icon_;
    bool iconApplied_ = false;
    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
    std::vector<QPointer<TForm>> hiddenWithMainForm_;
    bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace tsifromer
