// key_repaint_bench: how long a key typed into the display takes to show once the display holds
// a pasted text of 1, 10 or 100 MB, what the window costs idle with it, and what memory stays
// taken once the display is cleared.
//
//   key_repaint_bench [--keys N] [--key-cap-s S] [--paste-cap-s S] [--idle-s S]
//                     [--sizes MB,...] [--kinds digits,mixed,greek] [--memory-cap-mb MB]
//                     [--out FILE]
//
// Texts: "digits" (1234567890 over and over), "mixed" (Latin, Greek, Hebrew and Arabic words
// among numbers: right-to-left runs between left-to-right ones) and "greek" (Greek and Latin
// letters alternating one by one), each cut to the size in UTF-8 bytes (MB = 2^20).
//
// Runs on QT_QPA_PLATFORM, offscreen unless it names another platform (xcb with DISPLAY for
// Xvfb). Each case, a text at a size, runs in a process of its own (this program with --case),
// so that one case's memory does not weigh on the next and a key that never comes back can be
// stopped. The case process opens the main window as the program does and activates it (on
// Xvfb no window manager does), then:
//   start RSS     VmRSS once the window is shown;
//   paste         the user's paste over the display: a click into it, Ctrl+A, Ctrl+V, timed
//                 from Ctrl+V to the display repainted. Offscreen the text is put on the
//                 clipboard by the process itself; on X it comes from another client, xclip
//                 (Debian's xclip), as a paste from another program does;
//   keys          --keys (200) keys, "5" and Backspace in turn, each timed from the key event
//                 to the display repainted (its paint event done and the window's backing store
//                 flushed); stopped after --key-cap-s (10 s) of keys, which the table says. The
//                 keys are QTest's events into the field on X too: the time is the program's;
//   idle CPU      user and system time (/proc/self/stat) over --idle-s (5 s) of the window
//                 idle with the focus in the display, the caret blinking, as a share of one core
//                 (in clock ticks of 10 ms: 0.2 % over 5 s);
//   cleared RSS   the "с" key clears the display (the engine's replacement of the text), the
//                 clipboard stops holding the paste (cleared offscreen; xclip ended on X), and
//                 after one second of the event loop, VmRSS again. Nothing is trimmed by hand:
//                 the figure is what the program gives back by itself.
// This process watches each case: one that runs past its phase's time (a paste not shown
// within --paste-cap-s, 60 s; a key past the cap by 10 s; ...) or past --memory-cap-mb of RSS
// (8192) is killed, and the table says where it stopped.
//
// Output: a Markdown table on stdout, and the lines each case printed (raw) before it, or with
// --out FILE the table in FILE too and the raw lines in FILE.raw.
// This is a benchmark, not a test: it asserts nothing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/Fpu.h"
#include "numtext/DecimalChar.h"
#include "ui/model/Layout.h"
#include "ui/qt/Application.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/Unit2.h"

namespace tsifromer {
namespace {

constexpr qsizetype kMegabyte = 1 << 20;

struct Options {
    int keys = 200;
    double keyCapS = 10;
    double pasteCapS = 60;
    double idleS = 5;
    std::vector<int> sizesMb{1, 10, 100};
    std::vector<std::string> kinds{"digits", "mixed", "greek"};
    long memoryCapMb = 8192;
    std::string out;
    // The case this process runs, when it is a case process.
    std::string caseKind;
    int caseMb = 0;
};

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "key_repaint_bench: %s\n", what.c_str());
    std::exit(2);
}

std::vector<std::string> SplitCommas(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Die("missing value for " + a);
            return argv[++i];
        };
        if (a == "--keys") {
            o.keys = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--key-cap-s") {
            o.keyCapS = std::atof(value().c_str());
        } else if (a == "--paste-cap-s") {
            o.pasteCapS = std::atof(value().c_str());
        } else if (a == "--idle-s") {
            o.idleS = std::atof(value().c_str());
        } else if (a == "--sizes") {
            o.sizesMb.clear();
            for (const std::string& size : SplitCommas(value()))
                o.sizesMb.push_back(std::max(1, std::atoi(size.c_str())));
        } else if (a == "--kinds") {
            o.kinds = SplitCommas(value());
        } else if (a == "--memory-cap-mb") {
            o.memoryCapMb = std::atol(value().c_str());
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--case") {
            const std::vector<std::string> parts = SplitCommas(value());
            if (parts.size() != 2) Die("--case needs KIND,MB");
            o.caseKind = parts[0];
            o.caseMb = std::atoi(parts[1].c_str());
        } else {
            Die("unknown option " + a);
        }
    }
    for (const std::string& kind : o.kinds)
        if (kind != "digits" && kind != "mixed" && kind != "greek") Die("unknown kind " + kind);
    return o;
}

const char* KindName(const std::string& kind) {
    if (kind == "digits") return "digits";
    if (kind == "mixed") return "mixed scripts, right-to-left runs";
    return "Greek and Latin alternating";
}

// The text of a kind, whole units up to the size in UTF-8 bytes.
QByteArray Text(const std::string& kind, qsizetype bytes) {
    QByteArray unit;
    if (kind == "digits")
        unit = "1234567890";
    else if (kind == "mixed")
        unit =
            "12 abc \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 34 "
            "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 56,7 "
            "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 89 ";
    else
        unit =
            "\xCE\xB1"
            "a\xCE\xB2"
            "b\xCE\xB3"
            "c\xCE\xB4"
            "d";
    return unit.repeated(bytes / unit.size());
}

double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long StatusKb(pid_t pid, const char* field) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    const size_t n = std::strlen(field);
    for (std::string line; std::getline(f, line);)
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

// User plus system time of this process in seconds (/proc/self/stat, fields 14 and 15).
double CpuSeconds() {
    std::ifstream f("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream rest(s.substr(s.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) rest >> field;
    long user = 0, system = 0;
    rest >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// --- the case process -----------------------------------------------------------------------

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

// Notes each paint of the display, which ends with the window's backing store flushed when the
// event loop's turn that ran it returns.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Runs the event loop until the display has been repainted; returns the milliseconds from start.
double UntilRepainted(PaintWatch& watch, double start) {
    while (!watch.painted) QCoreApplication::processEvents();
    return NowMs() - start;
}

QPushButton* ButtonWithCaption(std::string_view caption) {
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        if (row.caption == caption)
            return Form1->findChild<QPushButton*>(
                QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
    return nullptr;
}

// Another client owns the X clipboard with the text: xclip, from a file, in the foreground so
// that it can be ended. Returns its pid once the clipboard is its.
pid_t OfferOnXClipboard(const QString& file) {
    const pid_t pid = fork();
    if (pid < 0) Die("fork");
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const QByteArray path = file.toLocal8Bit();
        execlp("xclip", "xclip", "-selection", "clipboard", "-quiet", "-i", path.constData(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // xclip reads the whole file before it takes the selection; ask until it answers.
    for (int i = 0; i < 600; ++i) {
        if (std::system("xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1") == 0)
            return pid;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) Die("xclip ended before it took the clipboard");
        usleep(100 * 1000);
    }
    Die("xclip never took the clipboard");
}

int RunCase(const Options& o, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ResetFpu();
    int toolkitArgc = 1;
    TApplication application(toolkitArgc, argv);
    application.SetTitle(QStringLiteral("Цифромер"));
    // As the window tests have it: the comma.
    SetDecimalSeparator(",");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) Die("the window never showed");
    // With no window manager on Xvfb nothing activates the window, and an inactive window's
    // field shows no caret: the idle figure would leave out its blinking.
    Form1->activateWindow();
    Say("window_active %d", QTest::qWaitForWindowActive(Form1) ? 1 : 0);
    QTest::qWait(300);
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    Say("platform %s", QGuiApplication::platformName().toUtf8().constData());
    Say("start_rss_kb %ld", StatusKb(getpid(), "VmRSS"));

    QWidget* display = Form1->LabeledEdit1;
    PaintWatch watch(display);
    pid_t xclip = 0;
    {
        const QByteArray text = Text(o.caseKind, o.caseMb * kMegabyte);
        if (onX) {
            QTemporaryFile file;
            if (!file.open() || file.write(text) != text.size()) Die("cannot write the text");
            file.close();
            xclip = OfferOnXClipboard(file.fileName());
        } else {
            auto* data = new QMimeData;
            data->setData(QStringLiteral("text/plain"), text);
            QApplication::clipboard()->setMimeData(data);
        }
        Say("text_bytes %lld", static_cast<long long>(text.size()));
    }
    QTest::mouseClick(display, Qt::LeftButton);
    QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    watch.painted = false;
    double start = NowMs();
    QTest::keyClick(display, Qt::Key_V, Qt::ControlModifier);
    Say("paste_ms %.3f", UntilRepainted(watch, start));
    Say("pasted_chars %lld", static_cast<long long>(Form1->LabeledEdit1->text().size()));

    double spent = 0;
    for (int i = 0; i < o.keys; ++i) {
        if (spent > o.keyCapS * 1000) {
            Say("keys_stopped %d", i);
            break;
        }
        watch.painted = false;
        start = NowMs();
        QTest::keyClick(display, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
        const double took = UntilRepainted(watch, start);
        spent += took;
        Say("key_ms %.3f", took);
    }

    const double cpuBefore = CpuSeconds(), wallBefore = NowMs();
    {
        // The window's own event loop, as a user's session runs it: QTest::qWait would poll
        // every 10 ms and count its own wake-ups as the window's.
        QEventLoop idle;
        QTimer::singleShot(static_cast<int>(o.idleS * 1000), &idle, &QEventLoop::quit);
        idle.exec();
    }
    const double wall = (NowMs() - wallBefore) / 1000;
    Say("idle_cpu_pct %.2f", 100 * (CpuSeconds() - cpuBefore) / wall);

    QTest::mouseClick(ButtonWithCaption("с"), Qt::LeftButton);
    if (xclip > 0) {
        kill(xclip, SIGTERM);
        waitpid(xclip, nullptr, 0);
    } else {
        QApplication::clipboard()->clear();
    }
    QTest::qWait(1000);
    Say("cleared_chars %lld", static_cast<long long>(Form1->LabeledEdit1->text().size()));
    Say("cleared_rss_kb %ld", StatusKb(getpid(), "VmRSS"));
    Say("done");
    Application->DestroyForms();
    return 0;
}

// --- the watching process -------------------------------------------------------------------

struct CaseResult {
    std::string kind;
    int mb = 0;
    std::map<std::string, std::string> values;  // the last value of each field
    std::vector<double> keys;
    std::string stoppedBy;  // why the watcher killed it, if it did
    std::string phase = "start-up";
    std::string raw;
};

// The phase a case is in from the last line it printed, and how long that phase may take.
double PhaseBudgetMs(const Options& o, const std::string& phase) {
    if (phase == "start-up") return 60000;
    if (phase == "paste") return o.pasteCapS * 1000;
    if (phase == "keys") return (o.keyCapS + 10) * 1000;
    if (phase == "idle") return (o.idleS + 10) * 1000;
    return 60000;  // clearing
}

CaseResult RunWatched(const Options& o, const char* self, const std::string& kind, int mb) {
    CaseResult r;
    r.kind = kind;
    r.mb = mb;
    int out[2];
    if (pipe(out) != 0) Die("pipe");
    const pid_t pid = fork();
    if (pid < 0) Die("fork");
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const std::string caseArg = kind + "," + std::to_string(mb);
        const std::string keys = std::to_string(o.keys), keyCap = std::to_string(o.keyCapS),
                          idle = std::to_string(o.idleS);
        execl(self, self, "--case", caseArg.c_str(), "--keys", keys.c_str(), "--key-cap-s",
              keyCap.c_str(), "--idle-s", idle.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string pending;
    double phaseStart = NowMs();
    long peakKb = 0;
    bool open = true;
    while (open) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) {
                open = false;
            } else {
                pending.append(buf, static_cast<size_t>(n));
                for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                    const std::string line = pending.substr(0, eol);
                    pending.erase(0, eol + 1);
                    r.raw += line + "\n";
                    const auto space = line.find(' ');
                    const std::string key = line.substr(0, space);
                    const std::string value =
                        space == std::string::npos ? "" : line.substr(space + 1);
                    r.values[key] = value;
                    if (key == "key_ms") r.keys.push_back(std::atof(value.c_str()));
                    const std::string was = r.phase;
                    if (key == "text_bytes") r.phase = "paste";
                    if (key == "paste_ms") r.phase = "keys";
                    if (key == "keys_stopped" ||
                        (key == "key_ms" && r.keys.size() == static_cast<size_t>(o.keys)))
                        r.phase = "idle";
                    if (key == "idle_cpu_pct") r.phase = "clearing";
                    // Each key has the keys' budget of its own.
                    if (r.phase != was || key == "key_ms") phaseStart = NowMs();
                }
            }
        }
        peakKb = std::max(peakKb, StatusKb(pid, "VmRSS"));
        if (!open) break;
        const double inPhase = NowMs() - phaseStart;
        std::string why;
        if (peakKb > o.memoryCapMb * 1024)
            why = "RSS past " + std::to_string(o.memoryCapMb) + " MB";
        else if (inPhase > PhaseBudgetMs(o, r.phase))
            why = "no end after " + std::to_string(static_cast<long>(inPhase / 1000)) + " s";
        if (!why.empty()) {
            r.stoppedBy = why + " in " + r.phase;
            kill(pid, SIGKILL);
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (r.stoppedBy.empty() && r.values.count("done") == 0)
        r.stoppedBy = "ended without finishing, in " + r.phase;
    r.values["peak_rss_kb"] = std::to_string(peakKb);
    return r;
}

// A field of the case as a figure, or a dash when the case never printed it.
std::string Cell(const CaseResult& r, const std::string& key, const char* format,
                 double scale = 1) {
    const auto it = r.values.find(key);
    if (it == r.values.end()) return "–";
    char b[64];
    std::snprintf(b, sizeof b, format, std::atof(it->second.c_str()) * scale);
    return b;
}

std::string Row(const Options& o, const CaseResult& r) {
    std::ostringstream row;
    row << "| " << KindName(r.kind) << " | " << r.mb << " MB | " << Cell(r, "paste_ms", "%.0f")
        << " | ";
    std::vector<double> keys = r.keys;
    std::sort(keys.begin(), keys.end());
    if (keys.empty()) {
        row << "– | –";
    } else {
        const size_t n = keys.size();
        const double median = n % 2 ? keys[n / 2] : (keys[n / 2 - 1] + keys[n / 2]) / 2;
        char b[64];
        std::snprintf(b, sizeof b, "%.2f | %.2f", median, keys.back());
        row << b;
    }
    row << " | " << keys.size();
    const bool killedInKeys = !r.stoppedBy.empty() && r.phase == "keys";
    if (killedInKeys)
        row << ", then one unanswered (" << r.stoppedBy << ")";
    else if (r.values.count("keys_stopped"))
        row << " (stopped after " << o.keyCapS << " s of keys)";
    constexpr double kMb = 1.0 / 1024;
    row << " | " << Cell(r, "idle_cpu_pct", "%.1f") << " | " << Cell(r, "start_rss_kb", "%.1f", kMb)
        << " | " << Cell(r, "peak_rss_kb", "%.1f", kMb) << " | "
        << Cell(r, "cleared_rss_kb", "%.1f", kMb) << " |";
    if (!r.stoppedBy.empty() && !killedInKeys) row << " stopped: " << r.stoppedBy;
    return row.str();
}

int RunAll(const Options& o) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::ostringstream report;
    std::ostringstream raw;
    std::vector<std::string> rows;
    for (int mb : o.sizesMb)
        for (const std::string& kind : o.kinds) {
            std::fprintf(stderr, "key_repaint_bench: %s, %d MB\n", kind.c_str(), mb);
            const CaseResult r = RunWatched(o, "/proc/self/exe", kind, mb);
            raw << "case " << kind << " " << mb << "\n" << r.raw;
            if (!r.stoppedBy.empty()) raw << "stopped " << r.stoppedBy << "\n";
            rows.push_back(Row(o, r));
            std::fprintf(stderr, "%s\n", rows.back().c_str());
        }
    report << "Key to repaint, platform " << (platform && *platform ? platform : "offscreen")
           << ", " << o.keys << " keys a case (\"5\" and Backspace in turn), at most " << o.keyCapS
           << " s of keys; idle CPU over " << o.idleS << " s, as a share of one core.\n\n"
           << "| Text | Size | Paste shown ms | Key median ms | Key worst ms | Keys | Idle CPU % "
              "| RSS at start MB | Peak RSS MB | RSS after clearing MB |\n"
           << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& row : rows) report << row << "\n";
    if (o.out.empty()) {
        std::printf("%s\n", raw.str().c_str());
    } else {
        std::ofstream(o.out) << report.str();
        std::ofstream(o.out + ".raw") << raw.str();
    }
    std::printf("%s", report.str().c_str());
    return 0;
}

}  // namespace
}  // namespace tsifromer

int main(int argc, char** argv) {
    using namespace tsifromer;
    signal(SIGPIPE, SIG_IGN);
    const Options options = ParseArgs(argc, argv);
    if (!options.caseKind.empty()) return RunCase(options, argv);
    return RunAll(options);
}
