// The application object: its own top-level window, the forms and their bookkeeping, the
// message loop and its guards, the error box. The window has no size and is never seen, but is
// shown to the shell, so that it and not the main window carries the task-bar entry while any
// window of the program is visible: it owns both forms, which have no task-bar buttons of their
// own, and the error box. It takes what the forms announce (Guards.h, notice) and the system's
// broadcasts of changed settings and hands them to the application model (app::Application),
// whose Shell it is: it does what the model decides.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "errors/Faults.h"
#include "ui/model/Application.h"
#include "ui/win32/Forms.h"

namespace tsifromer {

class TApplication : public app::Shell {
  public:
    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication() override;

    // Runs the start-up hook a module may register; this program registers none.
    void Initialize() {}

    HWND Handle() const { return handle_; }
    void SetTitle(std::string_view title);

    // Creates a form owned by the application's window. The first one created becomes the main
    // window and gets its native window at once; the reference stays empty if construction
    // fails.
    template <class Form>
    void CreateForm(Form*& reference) {
        reference = nullptr;
        reference = new Form(handle_);
        Adopt(reference);
    }
    TForm* MainForm() const { return mainForm_; }
    // What the windows do: the application model.
    app::Application& Model() { return model_; }

    // Shows the main window in the show state the program was started with and runs the
    // message loop until Terminate; returns the exit code.
    int Run();
    // Ends the message loop; only closing the main window, or the end of the session, does.
    void Terminate();
    // The shutdown step: hides every window, then destroys the forms, the last created first.
    void DestroyForms();

    // A message box owned by the application's window and modal to the whole program; returns
    // the button chosen (box::kIdOk).
    int ApplicationMessageBox(const std::wstring& text, const std::wstring& caption,
                              unsigned flags);

    // The model's shell; the title is the text of the application's window, the task-bar
    // entry's.
    TSIFROMER_APPLICATION_SHELL

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    template <class Object>
    friend LRESULT DispatchToObject(HWND, UINT, WPARAM, LPARAM);
    void Adopt(TForm* form);
    bool IsForm(HWND window) const;
    // Minimising the main window minimises the application: every window goes, the task-bar
    // entry stays; restoring the entry brings back the windows that were visible.
    void Minimize();
    TForm* FormOf(app::WindowId window) const;
    // Activates the first visible form, if any.
    void ActivateVisibleForm();

    HWND handle_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    bool terminated_ = false;
    app::Application model_{*this, false};
    UINT taskbarCreated_ = 0;
    UINT testSeparator_ = 0;
};

extern TApplication* Application;

}  // namespace tsifromer
