// startup-probe: starts one program on an X display and times it as a user sees it.
//
//   startup-probe startup [options] -- PROGRAM [ARG...]
//   startup-probe clicks  [options] -- PROGRAM [ARG...]
//
// Both modes fork, write the clock into shared memory and execve the program with this
// process's environment unchanged. They watch the root window (SubstructureNotify) for the
// program's top-level window. Times are milliseconds from just before execve.
//
// startup: prints one line of key=value pairs:
//   mapped_ms   MapNotify of the program's first InputOutput top-level window larger than 1x1
//               (its X client's pid, from X-Resource or _NET_WM_PID, is the program or a
//               descendant of it, or with --process-named TEXT, a process whose command line
//               holds TEXT: Wine's Windows processes are no descendants of the wine command);
//   paint_ms    the first pixels the program paints into that window (below); paint_seen_ms
//               bounds it from above;
//   key_ms      once painted, the window gets the input focus, as a window manager would give
//               it, and XTest types one key (--key); this is the first Damage on the display
//               rectangle (--display-rect, else anywhere in the window) after the key;
//   rss_kb, pss_kb, so_count, pixmap_kb  sampled --settle-ms after key_ms: VmRSS, PSS from
//               smaps_rollup, distinct .so files mapped, XResQueryClientPixmapBytes, all of
//               the process of the window's X client;
//   origin      the client-area origin inside the X window (resolveOrigin), or --origin.
// clicks: waits for the window to be painted and idle, then clicks --button-rect --clicks
//   times and prints the median, minimum, 90th percentile and maximum of the times from each
//   release to the first Damage on the display; --clear-rect is clicked, untimed, every
//   --clear-every clicks.
//
// --trace prints each report inside the window until the first paint, with its request, and
//   what each snapshot of the window held;
// --at-paint CMD runs CMD (with STARTUP_PID set) at the first paint, for profilers.
//
// The first paint, without the server's own background fill and without blank frames: a Damage
// object on the root window, made before the program starts, reports every change of the
// screen with no race, and the RECORD extension lists, in the server's own order, each request
// as it starts and each of those Damage events as it is sent. So every report is known by the
// last request that had begun when the server made it. Reports from MapWindow, ConfigureWindow,
// ClearArea and the other requests after which the server paints window backgrounds itself are
// the server's. A report after a request that draws nothing was made by the server between
// requests: it copies a redirected window's pixmap to the screen then (Composite does so for a
// window of another depth than the screen's, as GTK 4 makes them), so it is credited to the
// program's last drawing request since the map, and to the map itself, the server's, if there
// was none: that is the black frame such a window first shows. Every other report inside the
// program's window after its MapWindow may be the first paint; it is one when a snapshot of the
// window (GetImage, right after the report) shows content besides a flat background where the
// program has drawn (showsOwnPixels).
// run.sh checks this on the Xlib floor, whose window has a background pixel and whose fill is
// held back 200 ms.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/record.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace tsifromer::startup {
namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool intersects(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

struct Options {
    std::string mode;
    int timeoutMs = 20000;
    int paintTimeoutMs = 10000;  // from the map
    std::string key = "5";
    bool sendKey = true;
    std::optional<Rect> displayRect;  // client coordinates
    std::optional<unsigned long> clientBg;
    std::optional<std::pair<int, int>> origin;
    int settleMs = 300;
    // clicks
    int clicks = 1000;
    Rect buttonRect{24, 56, 33, 25};
    Rect clearRect{104, 152, 33, 25};
    int clearEvery = 10;
    std::string samplesFile;
    std::string processNamed;  // the program's process is the one whose command line holds this
    std::string screenshotFile;
    bool trace = false;
    std::string atPaint;
    std::vector<char*> argv;
};

double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "startup-probe: %s\n", what.c_str());
    std::exit(2);
}

Rect parseRect(const char* s) {
    Rect r;
    if (std::sscanf(s, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4)
        die("bad rectangle: " + std::string(s));
    return r;
}

Options parseArgs(int argc, char** argv) {
    Options o;
    if (argc < 2) die("usage: startup-probe startup|clicks [options] -- PROGRAM [ARG...]");
    o.mode = argv[1];
    if (o.mode != "startup" && o.mode != "clicks") die("unknown mode " + o.mode);
    int i = 2;
    auto value = [&](const char* name) -> const char* {
        if (i + 1 >= argc) die(std::string("missing value for ") + name);
        return argv[++i];
    };
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        } else if (a == "--timeout-ms") {
            o.timeoutMs = std::atoi(value("--timeout-ms"));
        } else if (a == "--paint-timeout-ms") {
            o.paintTimeoutMs = std::atoi(value("--paint-timeout-ms"));
        } else if (a == "--key") {
            o.key = value("--key");
        } else if (a == "--no-key") {
            o.sendKey = false;
        } else if (a == "--display-rect") {
            o.displayRect = parseRect(value("--display-rect"));
        } else if (a == "--client-bg") {
            o.clientBg = std::strtoul(value("--client-bg"), nullptr, 16);
        } else if (a == "--origin") {
            int x, y;
            if (std::sscanf(value("--origin"), "%d,%d", &x, &y) != 2) die("bad --origin");
            o.origin = std::make_pair(x, y);
        } else if (a == "--settle-ms") {
            o.settleMs = std::atoi(value("--settle-ms"));
        } else if (a == "--clicks") {
            o.clicks = std::atoi(value("--clicks"));
        } else if (a == "--button-rect") {
            o.buttonRect = parseRect(value("--button-rect"));
        } else if (a == "--clear-rect") {
            o.clearRect = parseRect(value("--clear-rect"));
        } else if (a == "--clear-every") {
            o.clearEvery = std::max(1, std::atoi(value("--clear-every")));
        } else if (a == "--at-paint") {
            o.atPaint = value("--at-paint");
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--screenshot") {
            o.screenshotFile = value("--screenshot");
        } else if (a == "--samples") {
            o.samplesFile = value("--samples");
        } else if (a == "--process-named") {
            o.processNamed = value("--process-named");
        } else {
            die("unknown option " + a);
        }
    }
    for (; i < argc; ++i) o.argv.push_back(argv[i]);
    if (o.argv.empty()) die("no program given");
    o.argv.push_back(nullptr);
    return o;
}

// The pid's parent, from /proc/PID/stat (the field after the parenthesised name).
pid_t parentOf(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    return ppid;
}

// Wrappers such as dbus-run-session fork the real program, so a descendant counts as ours.
bool isSelfOrDescendant(pid_t pid, pid_t ancestor) {
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        if (pid == ancestor) return true;
        pid = parentOf(pid);
    }
    return false;
}

long statusField(pid_t pid, const char* field) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0 && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

long pssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
    return -1;
}

// Distinct shared objects mapped: paths ending in .so or containing .so. (versioned names).
int sharedObjectCount(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    std::set<std::string> paths;
    while (std::getline(f, line)) {
        auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string path = line.substr(slash);
        auto base = path.substr(path.rfind('/') + 1);
        auto so = base.find(".so");
        if (so != std::string::npos &&
            (so + 3 == base.size() || base[so + 3] == '.' || base[so + 3] == ' '))
            paths.insert(path);
    }
    return static_cast<int>(paths.size());
}

class Probe {
  public:
    explicit Probe(Options opts) : o_(std::move(opts)) {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) die("cannot open display");
        fcntl(ConnectionNumber(dpy_), F_SETFD, FD_CLOEXEC);
        root_ = DefaultRootWindow(dpy_);
        int err;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &err)) die("no DAMAGE extension");
        int a, b, c, d;
        if (!XTestQueryExtension(dpy_, &a, &b, &c, &d)) die("no XTEST extension");
        if (!XResQueryExtension(dpy_, &a, &b)) die("no X-Resource extension");
        if (!XRecordQueryVersion(dpy_, &a, &b)) die("no RECORD extension");
        netWmPid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        int clients = 0;
        XResClient* list = nullptr;
        if (XResQueryClients(dpy_, &clients, &list) && clients > 0)
            resourceMask_ = list[0].resource_mask;
        XFree(list);
        startRecording();
    }

    int run() {
        launch();
        if (!waitForWindow() || !waitForPaint()) return finish(1);
        if (o_.mode == "startup") {
            if (o_.sendKey && !typeKey()) return finish(1);
            pumpFor(o_.settleMs);
            sampleMemory();
            return finish(0);
        }
        waitQuiet(300, 5000);
        if (!resolveOrigin()) return finish(1);
        return finish(runClicks() ? 0 : 1);
    }

  private:
    Options o_;
    Display* dpy_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Atom netWmPid_ = 0;
    pid_t child_ = 0;
    pid_t owner_ = 0;  // the process whose X client owns the window
    double t0_ = 0;
    Window win_ = 0;
    Damage damage_ = 0;
    double mappedMs_ = -1, paintMs_ = -1, paintSeenMs_ = -1, keyMs_ = -1;
    long rssPaintKb_ = -1, rssKb_ = -1, pssKb_ = -1, pixmapKb_ = -1;
    int soCount_ = -1;
    std::pair<int, int> origin_{0, 0};
    bool originKnown_ = false;
    std::string status_ = "ok";
    std::string clickStats_;
    double lastDamage_ = 0;

    // What the RECORD extension shows, in the server's own order: each request as it starts, and
    // each Damage event of rootDamage_ as it is sent to us, with the request that caused it.
    struct Request {
        XID client = 0;  // resource base of the client that sent it
        std::uint8_t opcode = 0;
        std::uint8_t minor = 0;    // an extension's request
        std::uint32_t window = 0;  // for MapWindow
    };
    enum class Entry : std::uint8_t { Map, Draw, Damage, Snapshot };
    struct Logged {
        Entry kind = Entry::Map;
        Request request;  // the request itself, or the last one before the damage
        Rect area;        // root coordinates
        double at = 0;
    };
    Display* record_ = nullptr;  // the data connection of the RECORD context
    XRecordContext context_ = 0;
    bool recording_ = false;
    Damage rootDamage_ = 0;
    XID resourceMask_ = 0x1FFFFF;
    Request current_;
    std::vector<Logged> log_;
    size_t scanned_ = 0;
    bool mapSeen_ = false;
    std::vector<Rect> winRoot_;  // every place and size the window has had since its map
    std::map<XID, bool> clientIsOurs_;
    // Since its map, the program's last request that draws, or its MapWindow if none has come.
    Logged ownerLast_;
    XID ownClient_ = 0;  // our own resource base, to find our snapshots in the log
    std::map<std::uint8_t, std::string> extensionNames_;  // major opcode -> name, for --trace
    double firstCandidateAt_ = -1;  // the damage that a snapshot has yet to judge: the first
    double candidateAt_ = -1;       // and the last
    bool unchecked_ = false;        // a damage came after the last snapshot was taken
    struct Snapshot {
        int x = 0, y = 0, w = 0, h = 0;     // root coordinates
        std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
        double sent = 0;
    };
    std::optional<Snapshot> snapshot_;  // taken, its place in the log not reached yet
    std::vector<std::uint8_t> drawn_;   // per screen pixel: in a damage that may be a paint

    double sinceExec() const { return nowMs() - t0_; }

    // Wine starts a Windows program as a process of its own that init adopts, so there the
    // program is known by the command line Wine gives it (the exe's Windows path).
    bool isProgram(pid_t pid) const {
        if (o_.processNamed.empty()) return isSelfOrDescendant(pid, child_);
        std::ifstream f("/proc/" + std::to_string(pid) + "/cmdline");
        std::string line((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto lower = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        return lower(line).find(lower(o_.processNamed)) != std::string::npos;
    }

    // Damage on the root window, made before the program starts, reports all drawing on the
    // screen with no race; RECORD tells which request each report came from.
    void startRecording() {
        rootDamage_ = XDamageCreate(dpy_, root_, XDamageReportRawRectangles);
        ownClient_ = rootDamage_ & ~resourceMask_;
        for (const char* name : {"Present", "MIT-SHM", "RENDER", "GLX", "DRI3", "XFIXES", "DAMAGE",
                                 "SYNC", "XInputExtension", "Composite", "SHAPE"}) {
            int major, event, error;
            if (!XQueryExtension(dpy_, name, &major, &event, &error)) continue;
            extensionNames_[static_cast<std::uint8_t>(major)] = name;
        }
        syncAndDrop();
        XRecordRange* range = XRecordAllocRange();
        if (!range) die("XRecordAllocRange");
        range->core_requests = {1, 127};
        range->ext_requests.ext_major = {128, 255};
        range->ext_requests.ext_minor = {0, 65535};
        range->delivered_events = {static_cast<unsigned char>(damageEvent_ + XDamageNotify),
                                   static_cast<unsigned char>(damageEvent_ + XDamageNotify)};
        XRecordClientSpec all = XRecordAllClients;
        context_ = XRecordCreateContext(dpy_, 0, &all, 1, &range, 1);
        XFree(range);
        if (!context_) die("XRecordCreateContext");
        XSync(dpy_, False);
        record_ = XOpenDisplay(nullptr);
        if (!record_) die("cannot open the recording connection");
        fcntl(ConnectionNumber(record_), F_SETFD, FD_CLOEXEC);
        if (!XRecordEnableContextAsync(record_, context_, &Probe::onRecord,
                                       reinterpret_cast<XPointer>(this)))
            die("XRecordEnableContextAsync");
        double deadline = nowMs() + 5000;
        while (!recording_ && nowMs() < deadline) {
            pollfd p{ConnectionNumber(record_), POLLIN, 0};
            poll(&p, 1, 100);
            XRecordProcessReplies(record_);
        }
        if (!recording_) die("RECORD never started");
    }

    void stopRecording() {
        if (!context_) return;
        XRecordDisableContext(dpy_, context_);
        XSync(dpy_, False);
        double deadline = nowMs() + 1000;
        while (recording_ && nowMs() < deadline) {
            pollfd p{ConnectionNumber(record_), POLLIN, 0};
            poll(&p, 1, 50);
            XRecordProcessReplies(record_);
        }
        XRecordFreeContext(dpy_, context_);
        context_ = 0;
        XDamageDestroy(dpy_, rootDamage_);
        XSync(dpy_, False);
        XCloseDisplay(record_);
        record_ = nullptr;
    }

    static void onRecord(XPointer self, XRecordInterceptData* d) {
        reinterpret_cast<Probe*>(self)->recorded(*d);
        XRecordFreeData(d);
    }

    void recorded(const XRecordInterceptData& d) {
        const double at = nowMs();
        if (d.category == XRecordStartOfData) recording_ = true;
        if (d.category == XRecordEndOfData) recording_ = false;
        if (d.data_len == 0) return;
        if (d.category == XRecordFromClient) {
            current_ = Request{d.id_base, d.data[0], d.data[1], 0};
            if (current_.opcode == X_MapWindow && d.data_len >= 2)
                std::memcpy(&current_.window, d.data + 4, 4);
            if (current_.opcode == X_MapWindow) log_.push_back({Entry::Map, current_, {}, at});
            if (current_.client != ownClient_ && causeOf(current_) == Cause::Drawing)
                log_.push_back({Entry::Draw, current_, {}, at});
            // Our own GetImage marks where in the server's order a snapshot of the window was
            // taken: the damage logged before it is in the picture, the damage after it is not.
            if (current_.opcode == X_GetImage && current_.client == ownClient_)
                log_.push_back({Entry::Snapshot, current_, {}, at});
        } else if (d.category == XRecordFromServer && d.data_len * 4 >= sizeof(xEvent) &&
                   (d.data[0] & 0x7F) == damageEvent_ + XDamageNotify) {
            // The wire event: type, level, sequence, drawable, damage, timestamp, area, geometry.
            std::uint32_t damage;
            std::int16_t xy[2];
            std::uint16_t wh[2];
            std::memcpy(&damage, d.data + 8, 4);
            std::memcpy(xy, d.data + 16, 4);
            std::memcpy(wh, d.data + 20, 4);
            if (damage == rootDamage_)
                log_.push_back({Entry::Damage, current_, Rect{xy[0], xy[1], wh[0], wh[1]}, at});
        }
    }

    bool clientIsOurs(XID base) {
        auto known = clientIsOurs_.find(base);
        if (known != clientIsOurs_.end()) return known->second;
        pid_t pid = windowPid(base);
        bool ours = (base == (win_ & ~resourceMask_)) || (pid > 0 && isProgram(pid));
        clientIsOurs_[base] = ours;
        return ours;
    }

    // What made a damage report, from the request that the server had begun last when it sent it.
    enum class Cause {
        Background,    // the server filled window backgrounds itself: newly visible parts of
                       // windows with a background pixel or pixmap, and ClearArea
        Drawing,       // a request that draws: core graphics, or any extension's request
        AfterRequest,  // a request that draws nothing (GetGeometry, GetInputFocus, ...): the
                       // server drew on its own once that request was done. Composite does so
                       // for a window of another depth than its parent (a GTK 4 program's
                       // 32-bit window on this 24-bit screen): the window is redirected into a
                       // pixmap, which the server copies to the screen before it waits for more
                       // requests, after whichever request came last, of whichever client
    };
    static Cause causeOf(const Request& r) {
        switch (r.opcode) {
            case X_DestroyWindow:
            case X_DestroySubwindows:
            case X_ReparentWindow:
            case X_MapWindow:
            case X_MapSubwindows:
            case X_UnmapWindow:
            case X_UnmapSubwindows:
            case X_ConfigureWindow:
            case X_CirculateWindow:
            case X_ClearArea:
                return Cause::Background;
            default:
                break;
        }
        if (r.opcode >= 128 ||
            (r.opcode >= X_CopyArea && r.opcode <= X_ImageText16 && r.opcode != X_GetImage))
            return Cause::Drawing;
        return Cause::AfterRequest;
    }

    std::string clientName(XID base) {
        if (base == ownClient_) return "the probe";
        return clientIsOurs(base) ? "the program" : "another client";
    }

    std::string requestName(const Request& r) const {
        auto ext = extensionNames_.find(r.opcode);
        if (ext != extensionNames_.end()) return ext->second + "." + std::to_string(r.minor);
        return std::to_string(r.opcode);
    }

    // The first paint: the first damage on our window after its MapWindow that the server did
    // not make by filling backgrounds, and after which the window shows the program's own
    // pixels. Each such damage is followed by a snapshot of the window (one for all that came
    // meanwhile), and our GetImage's place in the log tells which damage the snapshot includes;
    // it is judged there, with all of that damage. A blank snapshot rules out every damage
    // before it. When one shows the program's pixels, the
    // paint is the first damage it includes: a program often draws twice in a row, and the
    // second frame is in the server before our GetImage is, so the last damage would be late by
    // that. paint_seen_ms, the last damage the snapshot includes, bounds it from above; the two
    // differ when frames come faster than a snapshot. Returns the paint's time, or a negative
    // number while there is none yet.
    double firstOwnPaint() {
        for (; scanned_ < log_.size(); ++scanned_) {
            const Logged& e = log_[scanned_];
            if (e.kind == Entry::Map) {
                if (e.request.window == win_) {
                    mapSeen_ = true;
                    ownerLast_ = e;
                }
                continue;
            }
            if (e.kind == Entry::Draw) {
                if (mapSeen_ && e.request.client == (win_ & ~resourceMask_)) ownerLast_ = e;
                continue;
            }
            if (e.kind == Entry::Snapshot) {
                // Judged here, not when taken: the damage logged up to this point is what the
                // picture holds, and where the program may have drawn.
                const bool painted = snapshot_ && showsOwnPixels(*snapshot_);
                snapshot_.reset();
                if (painted && candidateAt_ >= 0) {
                    paintSeenMs_ = candidateAt_ - t0_;
                    return firstCandidateAt_;
                }
                firstCandidateAt_ = candidateAt_ = -1;
                unchecked_ = false;
                continue;
            }
            if (!mapSeen_ || std::none_of(winRoot_.begin(), winRoot_.end(),
                                          [&](const Rect& r) { return e.area.intersects(r); }))
                continue;
            Cause cause = causeOf(e.request);
            const Logged* credited = &e;
            if (cause == Cause::AfterRequest) {
                // The server's copy shows what the program drew into the window last, or, if it
                // has drawn nothing since the map, the window's unpainted contents (black).
                credited = &ownerLast_;
                cause = ownerLast_.kind == Entry::Map ? Cause::Background : Cause::Drawing;
            }
            if (o_.trace) {
                std::string after;
                if (credited != &e)
                    after = ", copied by the server after request " + requestName(e.request) +
                            " of " + clientName(e.request.client);
                std::fprintf(stderr,
                             "startup-probe: %.3f ms damage %d,%d %dx%d from %s %s of %s at "
                             "%.3f ms%s\n",
                             e.at - t0_, e.area.x, e.area.y, e.area.w, e.area.h,
                             cause == Cause::Background ? "the background fill in" : "the drawing",
                             requestName(credited->request).c_str(),
                             clientName(credited->request.client).c_str(), credited->at - t0_,
                             after.c_str());
            }
            // Nothing else draws on this display, so the drawing client is not asked.
            if (cause == Cause::Background) continue;
            if (firstCandidateAt_ < 0) firstCandidateAt_ = e.at;
            candidateAt_ = e.at;
            markDrawn(e.area);
            unchecked_ = true;
        }
        // One snapshot at a time: the next waits until the last one's place in the log is known.
        if (unchecked_ && !snapshot_) {
            snapshot_ = takeSnapshot();
            unchecked_ = false;
        }
        return -1;
    }

    void markDrawn(const Rect& r) {
        const int screenW = DisplayWidth(dpy_, DefaultScreen(dpy_));
        const int screenH = DisplayHeight(dpy_, DefaultScreen(dpy_));
        if (drawn_.empty()) drawn_.assign(static_cast<size_t>(screenW) * screenH, 0);
        for (int y = std::max(0, r.y); y < std::min(screenH, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(screenW, r.x + r.w); ++x)
                drawn_[static_cast<size_t>(y) * screenW + x] = 1;
    }

    // Whether the window shows more than a blank frame: where the program has drawn (the damage
    // that may be a paint, so far), the pixels of its content cover at least 0.5 % of the
    // window. Its background there is the commonest colour other than black; the content is
    // every other colour, and black too where it is ink: rarer than the background, and in thin
    // strokes (most black pixels have a neighbour that is not black), as black text on white.
    // Other black is what is not drawn yet: an unpainted window surface or GL frame, a child
    // window not painted yet (solid blocks), or the root below a window without a background
    // (run.sh starts Xvfb with a black root, so that it shows black, not the root's weave). So a
    // frame of one flat colour, or of flat fills over black holes, is blank. The window is read as
    // it is on the screen, within the screen's bounds (with no window manager, its top-level's
    // place is that of its outer edge).
    // The root's pixels over the window's last known place: one round trip, and no error if the
    // window has gone meanwhile.
    Snapshot takeSnapshot() {
        Snapshot shot;
        const Rect& w = winRoot_.back();
        const int screenW = DisplayWidth(dpy_, DefaultScreen(dpy_));
        const int screenH = DisplayHeight(dpy_, DefaultScreen(dpy_));
        shot.x = std::max(0, w.x);
        shot.y = std::max(0, w.y);
        shot.w = std::max(0, std::min(w.x + w.w, screenW) - shot.x);
        shot.h = std::max(0, std::min(w.y + w.h, screenH) - shot.y);
        shot.sent = sinceExec();
        XImage* img = shot.w > 0 && shot.h > 0 ? XGetImage(dpy_, root_, shot.x, shot.y, shot.w,
                                                           shot.h, AllPlanes, ZPixmap)
                                               : nullptr;
        if (!img) {
            // A GetImage of nothing still marks its place in the log, as a blank frame.
            shot.w = shot.h = 0;
            if (XImage* marker = XGetImage(dpy_, root_, 0, 0, 1, 1, AllPlanes, ZPixmap))
                XDestroyImage(marker);
            return shot;
        }
        const bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
        shot.pixels.resize(static_cast<size_t>(shot.w) * shot.h);
        for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x) {
                std::uint32_t pixel;
                if (direct)
                    std::memcpy(&pixel, img->data + y * img->bytes_per_line + 4 * x, 4);
                else
                    pixel = static_cast<std::uint32_t>(XGetPixel(img, x, y));
                shot.pixels[static_cast<size_t>(y) * shot.w + x] = pixel & 0xFFFFFF;
            }
        XDestroyImage(img);
        return shot;
    }

    bool showsOwnPixels(const Snapshot& shot) {
        if (shot.pixels.empty()) return false;
        const int screenW = DisplayWidth(dpy_, DefaultScreen(dpy_));
        const int x0 = shot.x, y0 = shot.y;
        auto pixelAt = [&](int x, int y) {
            return shot.pixels[static_cast<size_t>(y) * shot.w + x];
        };
        std::unordered_map<std::uint32_t, long> counts;
        long total = 0;
        long blackInside = 0;  // black pixels whose four neighbours are black too
        for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x) {
                ++total;
                if (!drawn_[static_cast<size_t>(y0 + y) * screenW + x0 + x]) continue;
                const std::uint32_t pixel = pixelAt(x, y);
                ++counts[pixel];
                if (pixel == 0 && x > 0 && y > 0 && x + 1 < shot.w && y + 1 < shot.h &&
                    pixelAt(x - 1, y) == 0 && pixelAt(x + 1, y) == 0 && pixelAt(x, y - 1) == 0 &&
                    pixelAt(x, y + 1) == 0)
                    ++blackInside;
            }
        std::uint32_t background = 0;
        long inDrawn = 0, most = 0;
        for (const auto& [pixel, n] : counts) {
            inDrawn += n;
            if (pixel != 0 && n > most) {
                most = n;
                background = pixel;
            }
        }
        const long black = counts.count(0) ? counts[0] : 0;
        long content = inDrawn - most - black;
        if (black < most && blackInside * 2 < black) content += black;
        const bool painted = content * 200 >= total;
        if (o_.trace)
            std::fprintf(stderr,
                         "startup-probe: %.3f ms snapshot: drawn %.1f %% of the window, %zu "
                         "colours there, background #%06x %.1f %%, black %.1f %%, content "
                         "%.2f %%: %s\n",
                         shot.sent, 100.0 * inDrawn / total, counts.size(), background,
                         100.0 * most / total, 100.0 * black / total, 100.0 * content / total,
                         painted ? "painted" : "blank");
        return painted;
    }

    void launch() {
        struct Stamp {
            timespec ts;
            int ready;
        };
        void* mem =
            mmap(nullptr, sizeof(Stamp), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (mem == MAP_FAILED) die("mmap");
        auto* stamp = static_cast<Stamp*>(mem);
        child_ = fork();
        if (child_ < 0) die("fork");
        if (child_ == 0) {
            // Own process group, so that the kill at the end reaches helpers it forks.
            setpgid(0, 0);
            clock_gettime(CLOCK_MONOTONIC, &stamp->ts);
            __atomic_store_n(&stamp->ready, 1, __ATOMIC_RELEASE);
            execvp(o_.argv[0], o_.argv.data());
            std::perror("startup-probe: execvp");
            _exit(127);
        }
        setpgid(child_, child_);
        // The child stamps just before execve; wait for the stamp (it is there within
        // microseconds).
        while (!__atomic_load_n(&stamp->ready, __ATOMIC_ACQUIRE)) sched_yield();
        t0_ = stamp->ts.tv_sec * 1e3 + stamp->ts.tv_nsec / 1e6;
        munmap(mem, sizeof(Stamp));
    }

    // Waits up to ms for X input on the main connection, reading the recording meanwhile;
    // returns false on time-out or when only recorded data came.
    bool waitX(int ms) {
        if (XPending(dpy_)) return true;
        pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {-1, POLLIN, 0}};
        if (context_) p[1].fd = ConnectionNumber(record_);
        int n = poll(p, 2, std::max(0, ms));
        if (n > 0 && (p[1].revents & POLLIN)) XRecordProcessReplies(record_);
        return n > 0 && XPending(dpy_);
    }

    int remaining(double deadline) const { return static_cast<int>(deadline - nowMs()) + 1; }

    bool childGone() {
        int st;
        return waitpid(child_, &st, WNOHANG) == child_;
    }

    pid_t windowPid(Window w) {
        XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
        long n = 0;
        XResClientIdValue* values = nullptr;
        pid_t pid = 0;
        if (XResQueryClientIds(dpy_, 1, &spec, &n, &values) == Success) {
            for (long i = 0; i < n; ++i)
                if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID)
                    pid = XResGetClientPid(&values[i]);
            XResClientIdsDestroy(n, values);
        }
        if (pid > 0) return pid;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            if (items == 1 && format == 32)
                pid = static_cast<pid_t>(*reinterpret_cast<long*>(data));
            XFree(data);
        }
        return pid;
    }

    bool waitForWindow() {
        double deadline = t0_ + o_.timeoutMs;
        while (nowMs() < deadline) {
            if (!waitX(std::min(remaining(deadline), 100))) {
                if (childGone()) return fail("exited-before-map");
                continue;
            }
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type != MapNotify || ev.xmap.event != root_ || ev.xmap.override_redirect)
                continue;
            double t = sinceExec();
            Window w = ev.xmap.window;
            // Damage first and at once: the program's first drawing may follow within microseconds.
            Damage d = XDamageCreate(dpy_, w, XDamageReportRawRectangles);
            dropInitialDamage(d);
            XWindowAttributes wa;
            pid_t pid = windowPid(w);
            bool ours = XGetWindowAttributes(dpy_, w, &wa) && wa.c_class == InputOutput &&
                        wa.width > 1 && wa.height > 1 && (pid <= 0 || isProgram(pid));
            if (!ours) {
                XDamageDestroy(dpy_, d);
                continue;
            }
            win_ = w;
            damage_ = d;
            owner_ = pid > 0 ? pid : child_;
            mappedMs_ = t;
            winRoot_.push_back(
                Rect{wa.x, wa.y, wa.width + 2 * wa.border_width, wa.height + 2 * wa.border_width});
            // A window manager would focus the new window; there is none, so we do.
            if (o_.sendKey || o_.mode == "clicks")
                XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
            XFlush(dpy_);
            return true;
        }
        return fail("timeout-map");
    }

    // DamageCreate on a viewable window reports the whole window as damaged at once. That report
    // is queued while the server runs the DamageCreate itself; the GetInputFocus that XSync sends
    // in the same batch is answered before the server turns to any other client, so every event
    // of this damage queued when XSync returns is that report, and nothing the program drew.
    void dropInitialDamage(Damage d) {
        XSync(dpy_, False);
        XEvent ev;
        auto isOf = [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* probe = reinterpret_cast<const std::pair<int, Damage>*>(arg);
            return e->type == probe->first + XDamageNotify &&
                   reinterpret_cast<XDamageNotifyEvent*>(e)->damage == probe->second;
        };
        std::pair<int, Damage> key{damageEvent_, d};
        while (XCheckIfEvent(dpy_, &ev, isOf, reinterpret_cast<XPointer>(&key))) {
        }
    }

    bool fail(const char* why) {
        status_ = why;
        return false;
    }

    // Next Damage event on our window; other events are handled or dropped.
    std::optional<XDamageNotifyEvent> nextDamage(double deadline) {
        while (nowMs() < deadline) {
            if (!waitX(remaining(deadline))) continue;
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == damageEvent_ + XDamageNotify) {
                auto& de = reinterpret_cast<XDamageNotifyEvent&>(ev);
                if (de.damage != damage_) continue;
                lastDamage_ = nowMs();
                return de;
            }
            if (ev.type == DestroyNotify && ev.xdestroywindow.window == win_) return std::nullopt;
        }
        return std::nullopt;
    }

    bool waitForPaint() {
        double deadline = std::min(t0_ + o_.timeoutMs, nowMs() + o_.paintTimeoutMs);
        double at = firstOwnPaint();
        while (at < 0 && nowMs() < deadline) {
            pollfd p{ConnectionNumber(record_), POLLIN, 0};
            if (poll(&p, 1, std::min(remaining(deadline), 50)) > 0) XRecordProcessReplies(record_);
            // The window's own damage before the paint is not needed; its moves and resizes are.
            XEvent ev;
            while (XPending(dpy_)) {
                XNextEvent(dpy_, &ev);
                const XConfigureEvent& c = ev.xconfigure;
                if (ev.type == ConfigureNotify && c.window == win_)
                    winRoot_.push_back(Rect{c.x, c.y, c.width + 2 * c.border_width,
                                            c.height + 2 * c.border_width});
            }
            at = firstOwnPaint();
        }
        if (at < 0) return fail("timeout-paint");
        if (o_.trace && !o_.screenshotFile.empty()) screenshot(o_.screenshotFile + ".first.ppm");
        paintMs_ = at - t0_;
        rssPaintKb_ = statusField(owner_, "VmRSS");
        stopRecording();
        if (!o_.atPaint.empty()) {
            // For profilers: the command sees the program's pid as STARTUP_PID.
            setenv("STARTUP_PID", std::to_string(owner_).c_str(), 1);
            if (std::system(o_.atPaint.c_str()) != 0)
                std::fprintf(stderr, "startup-probe: --at-paint failed\n");
        }
        return true;
    }

    // Everything queued once XSync returns was drawn before the key or click that follows, so it
    // cannot be the answer. (A sync after the key would not do: delivering input makes the server
    // turn to the receiving client at once, so the answer can come before the sync's reply.)
    void syncAndDrop() {
        XSync(dpy_, False);
        XEvent ev;
        while (XPending(dpy_)) XNextEvent(dpy_, &ev);
    }

    Rect displayInWindow() const {
        Rect r = *o_.displayRect;
        r.x += origin_.first;
        r.y += origin_.second;
        return r;
    }

    bool typeKey() {
        KeySym sym = XStringToKeysym(o_.key.c_str());
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
        if (!code) die("no keycode for key " + o_.key);
        if (o_.origin) {
            origin_ = *o_.origin;
            originKnown_ = true;
        }
        bool anywhere = !o_.displayRect || !originKnown_;
        syncAndDrop();
        XTestFakeKeyEvent(dpy_, code, True, 0);
        XTestFakeKeyEvent(dpy_, code, False, 0);
        XFlush(dpy_);
        double deadline = nowMs() + o_.timeoutMs;
        while (auto de = nextDamage(deadline)) {
            Rect r{de->area.x, de->area.y, de->area.width, de->area.height};
            if (anywhere || r.intersects(displayInWindow())) {
                keyMs_ = sinceExec();
                return true;
            }
        }
        return fail("timeout-key");
    }

    void pumpFor(int ms) {
        double end = nowMs() + ms;
        while (nowMs() < end) nextDamage(end);
    }

    // Returns when no damage has come for quietMs, or after maxMs.
    void waitQuiet(int quietMs, int maxMs) {
        double end = nowMs() + maxMs;
        lastDamage_ = nowMs();
        while (nowMs() < end) {
            double quietEnd = lastDamage_ + quietMs;
            if (nowMs() >= quietEnd) return;
            nextDamage(std::min(end, quietEnd));
        }
    }

    void sampleMemory() {
        rssKb_ = statusField(owner_, "VmRSS");
        pssKb_ = pssKb(owner_);
        soCount_ = sharedObjectCount(owner_);
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(dpy_, win_, &bytes))
            pixmapKb_ = static_cast<long>(bytes / 1024);
        if (o_.clientBg) resolveOrigin();
        if (!o_.screenshotFile.empty()) screenshot(o_.screenshotFile);
    }

    // The window as a binary PPM, to see what was measured.
    void screenshot(const std::string& file) {
        XWindowAttributes wa;
        if (!XGetWindowAttributes(dpy_, win_, &wa)) return;
        XImage* img = XGetImage(dpy_, win_, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
        if (!img) return;
        std::ofstream f(file, std::ios::binary);
        f << "P6\n" << wa.width << ' ' << wa.height << "\n255\n";
        for (int y = 0; y < wa.height; ++y)
            for (int x = 0; x < wa.width; ++x) {
                unsigned long p = XGetPixel(img, x, y);
                char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                               static_cast<char>(p)};
                f.write(rgb, 3);
            }
        XDestroyImage(img);
    }

    // Finds where the client area starts below the menu bar, from the display's top border: the
    // first row whose pixel just left of the display shows the client background while no pixel
    // across the display does. A menu bar drawn on the client background fails the second test,
    // one drawn in its own colour the first.
    bool resolveOrigin() {
        if (o_.origin) {
            origin_ = *o_.origin;
            return originKnown_ = true;
        }
        if (!o_.clientBg || !o_.displayRect) return originKnown_ = true;  // origin 0,0
        XWindowAttributes wa;
        if (!XGetWindowAttributes(dpy_, win_, &wa)) return fail("no-window");
        XImage* img = XGetImage(dpy_, win_, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
        if (!img) return fail("no-image");
        const Rect& d = *o_.displayRect;
        auto isBg = [&](int x, int y) { return (XGetPixel(img, x, y) & 0xFFFFFF) == *o_.clientBg; };
        int found = -1;
        for (int y = d.y; y < wa.height && found < 0; ++y) {
            bool border = d.x >= 4 && d.x + d.w <= wa.width && isBg(d.x - 4, y);
            for (int x = d.x + 2; border && x < d.x + d.w - 2; ++x) border = !isBg(x, y);
            if (border) found = y - d.y;
        }
        XDestroyImage(img);
        if (found < 0) return fail("no-display-found");
        origin_ = {0, found};
        return originKnown_ = true;
    }

    void moveTo(const Rect& client) {
        int rx, ry;
        Window childWin;
        XTranslateCoordinates(dpy_, win_, root_, client.cx() + origin_.first,
                              client.cy() + origin_.second, &rx, &ry, &childWin);
        XTestFakeMotionEvent(dpy_, -1, rx, ry, 0);
        XFlush(dpy_);
        waitQuiet(30, 1000);
    }

    // Press, let the button draw itself pressed, then time from just before the release to the
    // first damage on the display.
    std::optional<double> click(const Rect& button) {
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XFlush(dpy_);
        Rect b = button;
        b.x += origin_.first;
        b.y += origin_.second;
        double pressDeadline = nowMs() + 50;
        while (auto de = nextDamage(pressDeadline)) {
            Rect r{de->area.x, de->area.y, de->area.width, de->area.height};
            if (r.intersects(b)) break;
        }
        waitQuiet(2, 50);
        syncAndDrop();
        double t = nowMs();
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XFlush(dpy_);
        Rect disp = displayInWindow();
        double deadline = nowMs() + 2000;
        while (auto de = nextDamage(deadline)) {
            Rect r{de->area.x, de->area.y, de->area.width, de->area.height};
            if (r.intersects(disp)) {
                double lat = nowMs() - t;
                waitQuiet(3, 100);
                return lat;
            }
        }
        return std::nullopt;
    }

    bool runClicks() {
        if (!o_.displayRect) o_.displayRect = Rect{24, 24, 241, 21};
        std::vector<double> lat;
        int misses = 0;
        moveTo(o_.clearRect);
        click(o_.clearRect);
        moveTo(o_.buttonRect);
        for (int i = 0; i < o_.clicks; ++i) {
            if (i > 0 && i % o_.clearEvery == 0) {
                moveTo(o_.clearRect);
                click(o_.clearRect);
                moveTo(o_.buttonRect);
            }
            if (auto l = click(o_.buttonRect))
                lat.push_back(*l);
            else {
                ++misses;
                std::fprintf(stderr, "startup-probe: click %d not answered\n", i);
            }
            if (misses > 20) return fail("clicks-not-answered");
        }
        if (!o_.samplesFile.empty()) {
            std::ofstream f(o_.samplesFile);
            for (double l : lat) f << l << '\n';
        }
        if (lat.empty()) return fail("clicks-not-answered");
        std::sort(lat.begin(), lat.end());
        auto q = [&](double p) { return lat[static_cast<size_t>(p * (lat.size() - 1))]; };
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "clicks=%zu misses=%d click_median_ms=%.3f click_min_ms=%.3f "
                      "click_p90_ms=%.3f click_max_ms=%.3f",
                      lat.size(), misses, q(0.5), lat.front(), q(0.9), lat.back());
        clickStats_ = buf;
        return true;
    }

    void stopChild() {
        kill(-child_, SIGTERM);
        if (owner_ > 0 && owner_ != child_) kill(owner_, SIGTERM);
        double end = nowMs() + 1500;
        int st;
        while (nowMs() < end && waitpid(child_, &st, WNOHANG) == 0) usleep(2000);
        kill(-child_, SIGKILL);
        if (owner_ > 0 && owner_ != child_) kill(owner_, SIGKILL);
        waitpid(child_, &st, 0);
        // The server frees the window when the client's connection closes; wait for that, so that
        // the next run starts on an empty screen.
        if (win_) {
            double gone = nowMs() + 2000;
            while (nowMs() < gone) {
                if (!waitX(remaining(gone))) break;
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (ev.type == DestroyNotify && ev.xdestroywindow.window == win_) break;
            }
        }
    }

    int finish(int rc) {
        // A recording client that goes away with its context still enabled sends this X server
        // (21.1) into an endless loop in FlushAllOutput, so the context always ends first.
        stopRecording();
        stopChild();
        auto f = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, "%.2f", v);
            return std::string(v < 0 ? "-" : b);
        };
        auto l = [](long v) { return v < 0 ? std::string("-") : std::to_string(v); };
        std::printf("status=%s", status_.c_str());
        if (o_.mode == "startup") {
            std::printf(
                " mapped_ms=%s paint_ms=%s key_ms=%s rss_kb=%s pss_kb=%s so_count=%s "
                "pixmap_kb=%s rss_paint_kb=%s paint_seen_ms=%s",
                f(mappedMs_).c_str(), f(paintMs_).c_str(), f(keyMs_).c_str(), l(rssKb_).c_str(),
                l(pssKb_).c_str(), l(soCount_).c_str(), l(pixmapKb_).c_str(),
                l(rssPaintKb_).c_str(), f(paintSeenMs_).c_str());
        } else if (!clickStats_.empty()) {
            std::printf(" %s", clickStats_.c_str());
        }
        if (originKnown_) std::printf(" origin=%d,%d", origin_.first, origin_.second);
        std::printf(" pid=%d\n", static_cast<int>(owner_));
        std::fflush(stdout);
        return rc;
    }
};

}  // namespace
}  // namespace tsifromer::startup

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    tsifromer::startup::Probe probe(tsifromer::startup::parseArgs(argc, argv));
    return probe.run();
}
