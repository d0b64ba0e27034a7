// The program: start-up, the message loop, shutdown.
#include <windows.h>
// After windows.h, which they need before them.
#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "errors/Faults.h"
#include "errors/Fpu.h"
#include "ui/model/Layout.h"
#include "ui/win32/Accessibility.h"
#include "ui/win32/Application.h"
#include "ui/win32/Guards.h"
#include "ui/win32/SessionMutex.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/Unit2.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace tsifromer;
    ResetFpu();
    InstallSystemFaultHandler();
    InstallLastResortFilter();
    const SessionMutex sessionMutex;

    int exitCode = 0;
    bool comStarted = false;
    std::unique_ptr<TApplication> application;
    try {
        // The decoder of the About picture and the accessibility annotations are COM's.
        comStarted = KeepingControlWord(
            [] { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); });
        // The controls of common controls 6 (the manifest asks for them), with the system's
        // visual style.
        KeepingControlWord([] {
            INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
            return InitCommonControlsEx(&controls);
        });

        application = std::make_unique<TApplication>();
        Application->Initialize();
        Application->SetTitle(layout::kApplicationTitle);
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        exitCode = Application->Run();
        Application->DestroyForms();
        Form2 = nullptr;
        Form1 = nullptr;
        application.reset();
    } catch (...) {
        ReportFaultOutsideLoop();
        exitCode = 1;
    }
    EndAnnotations();
    if (comStarted) CoUninitialize();
    return exitCode;
}
