// The application object: title, icon, the forms, the message loop and its guards. It connects
// to what each form announces and hands it to the application model (app::Application), whose
// Shell it is: it does what the model decides. No form calls it.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <vector>

#include "errors/Faults.h"
#include "ui/model/Application.h"
#include "ui/qt/Forms.h"

namespace tsifromer {

class TApplication : public QApplication, public app::Shell {
    Q_OBJECT

  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Runs the start-up hook a module may register; this program registers none.
    void Initialize() {}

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
    // What the windows do: the application model.
    app::Application& Model() { return model_; }

    // Shows the main window and runs the message loop until Terminate.
    void Run();
    // Ends the message loop; only closing the main window, or the end of the session, does.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The shutdown step: hides every window, then destroys the forms, the last created first.
    void DestroyForms();

    // A message box modal to the whole program; returns the button chosen (box::kIdOk).
    int ApplicationMessageBox(const QString& text, const QString& caption, unsigned flags);

    // The model's shell.
    TSIFROMER_APPLICATION_SHELL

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
    TForm* FormOf(app::WindowId window) const;
    // The main window's first frame has been painted and sent: what no user needs before that
    // frame (the program icon) is done next.
    void FirstFramePainted();
    // Gives the program icon to the application and every form.
    void ApplyIcon();

    QString title_;
    QIcon icon_;
    bool iconApplied_ = false;
    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
    bool terminated_ = false;
    app::Application model_{*this, true};
};

extern TApplication* Application;

}  // namespace tsifromer
