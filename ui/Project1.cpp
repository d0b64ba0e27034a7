// The program: start-up, the message loop, shutdown.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "errors/Fpu.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/model/Layout.h"

namespace tsifromer {
namespace {

// The windows rely on stored positions and on raising the About window, which a Wayland
// client cannot do: on a Wayland session the program runs through XWayland, unless the user
// chose a platform.
void PreferXWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (wayland != nullptr && *wayland != '\0' && (platform == nullptr || *platform == '\0'))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

// Why no window can be opened on the X display, or an empty text when one can. The X client
// library is loaded for the question only, so the program needs no X headers to build.
std::string XDisplayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "DISPLAY is not set";
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) return {};  // the platform plugin will say what is missing
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    std::string problem;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(nullptr, nullptr);
        if (hasError(connection) != 0)
            problem = std::string("cannot connect to DISPLAY ") + display;
        disconnect(connection);
    }
    dlclose(xcb);
    return problem;
}

std::string DisplayProblem() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = chosen != nullptr ? chosen : "";
    // No choice means the X platform, the default of this build.
    if (platform.empty() || platform.rfind("xcb", 0) == 0) return XDisplayProblem();
    return {};
}

void ReportNoDisplay(const std::string& problem) {
    std::fprintf(stderr,
                 "tsifromer: cannot open the display (%s): set DISPLAY or run under a desktop "
                 "session\n",
                 problem.c_str());
}

// A platform that still cannot start ends the program here with the same clear message,
// rather than with the toolkit's abort.
QtMessageHandler g_previousHandler = nullptr;

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) {
        ReportNoDisplay(message.toStdString());
        std::_Exit(1);
    }
    if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
}

std::string ProgramFileName(const char* argv0) {
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace
}  // namespace tsifromer

int main(int, char** argv) {
    using namespace tsifromer;
    ResetFpu();
    PreferXWayland();
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        ReportNoDisplay(problem);
        return 1;
    }

    // The program takes no arguments: the toolkit sees the program's name only.
    static int toolkitArgc = 1;
    std::unique_ptr<TApplication> application;
    int exitCode = 0;
    try {
        g_previousHandler = qInstallMessageHandler(StartUpMessageHandler);
        application = std::make_unique<TApplication>(toolkitArgc, argv);
        qInstallMessageHandler(g_previousHandler);
        InstallToolkitTranslation(ToolkitTranslationsFolder());

        Application->Initialize();
        Application->SetTitle(
            QString::fromUtf8(layout::kApplicationTitle.data(), layout::kApplicationTitle.size()));
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
        Application->DestroyForms();
        Form2 = nullptr;
        Form1 = nullptr;
    } catch (...) {
        ReportFaultOutsideLoop(ProgramFileName(argv[0]));
        exitCode = 1;
    }
    application.reset();
    return exitCode;
}
