// The program: start-up, the message loop, shutdown.

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "errors/Fpu.h"
#include "ui/model/Layout.h"
#include "ui/qt/Application.h"
#include "ui/qt/Guards.h"
#include "ui/qt/Translation.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/Unit2.h"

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

// The start-up's own check: without DISPLAY the X platform cannot even be tried. Whether the
// display named there answers is left to the platform, which says so while it starts.
std::string DisplayProblem() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = chosen != nullptr ? chosen : "";
    // No choice means the X platform, the default of this build.
    if (platform.empty() || platform.rfind("xcb", 0) == 0) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return "DISPLAY is not set";
    }
    return {};
}

// A scale factor that cannot be right would leave the program running with no window anyone
// could see or close: the toolkit is left to the screen's own scale instead, and the user told.
void IgnoreImpossibleScaleFactor() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    if (factor == nullptr) return;
    const std::string problem = layout::ScaleFactorProblem(factor);
    if (problem.empty()) return;
    // The text as it was set, its control characters and other bytes beyond ASCII as escapes.
    std::string shown;
    for (const char c : std::string_view(factor)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    std::fprintf(stderr, "tsifromer: ignoring QT_SCALE_FACTOR=%s: %s\n", shown.c_str(),
                 problem.c_str());
    unsetenv("QT_SCALE_FACTOR");
}

void ReportNoDisplay(const std::string& problem) {
    std::fprintf(stderr,
                 "tsifromer: cannot open the display (%s): set DISPLAY or run under a desktop "
                 "session\n",
                 problem.c_str());
}

// While the platform starts, its messages are held back. A platform that cannot start ends the
// program here with one clear message, naming the display it could not reach, rather than with
// the toolkit's abort after its own lines; once it has started, the held messages go on as
// they came.
QtMessageHandler g_previousHandler = nullptr;

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// Messages may come from the toolkit's own threads as well.
std::mutex g_heldLock;
std::vector<HeldMessage> g_held;
bool g_holding = false;

void PassOnHeldMessages() {
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(g_heldLock);
        g_holding = false;
        std::swap(held, g_held);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (g_previousHandler != nullptr) g_previousHandler(message.type, context, message.text);
    }
}

// The display that the X platform said it could not reach, as the one line to show; otherwise
// the platform's own lines are passed on, since they tell what else went wrong.
std::optional<std::string> UnreachableDisplay() {
    static const QString unreachable = QStringLiteral("could not connect to display ");
    {
        const std::lock_guard lock(g_heldLock);
        for (const HeldMessage& held : g_held)
            if (held.text.startsWith(unreachable))
                return "cannot connect to DISPLAY " +
                       held.text.mid(unreachable.size()).trimmed().toStdString();
    }
    PassOnHeldMessages();
    return std::nullopt;
}

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) {
        ReportNoDisplay(UnreachableDisplay().value_or(message.toStdString()));
        std::_Exit(1);
    }
    {
        const std::lock_guard lock(g_heldLock);
        if (g_holding) {
            g_held.push_back({type, QByteArray(context.category), message});
            return;
        }
    }
    if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
}

// Fontconfig reads and parses its configuration and maps its font caches the first time anything
// asks it for a font: the longest single step before the window can be drawn. It needs nothing
// of the toolkit, so a thread of its own does it while the toolkit connects to the display, and
// the toolkit later finds it done. Fontconfig comes with the toolkit, already loaded; its entry
// is looked up rather than linked, so the program needs no font headers to build.
std::jthread LoadFontConfigurationAside() {
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init == nullptr) return {};
    // One allocator arena for every thread: a second one would keep pages of its own for the
    // little the other threads allocate.
    mallopt(M_ARENA_MAX, 1);
    return std::jthread([init] { init(); });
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
    // GTK's own accessibility bridge, which the GTK platform theme would start inside the
    // program, serves GTK's widgets only; the windows are Qt's and reach assistive technology
    // through Qt's bridge. The user's own setting is kept.
    setenv("NO_AT_BRIDGE", "1", 0);
    IgnoreImpossibleScaleFactor();
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        ReportNoDisplay(problem);
        return 1;
    }

    std::jthread fontConfiguration = LoadFontConfigurationAside();

    // The program takes no arguments: the toolkit sees the program's name only.
    static int toolkitArgc = 1;
    std::unique_ptr<TApplication> application;
    int exitCode = 0;
    try {
        g_holding = true;
        g_previousHandler = qInstallMessageHandler(StartUpMessageHandler);
        application = std::make_unique<TApplication>(toolkitArgc, argv);
        qInstallMessageHandler(g_previousHandler);
        PassOnHeldMessages();
        InstallToolkitTranslation(ToolkitTranslationsFolder());

        Application->Initialize();
        Application->SetTitle(
            QString::fromUtf8(layout::kApplicationTitle.data(), layout::kApplicationTitle.size()));
        // The windows' fonts are the first to need it.
        if (fontConfiguration.joinable()) fontConfiguration.join();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
        Application->DestroyForms();
        Form2 = nullptr;
        Form1 = nullptr;
    } catch (...) {
        PassOnHeldMessages();
        ReportFaultOutsideLoop(ProgramFileName(argv[0]));
        exitCode = 1;
    }
    application.reset();
    return exitCode;
}
