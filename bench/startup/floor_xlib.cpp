// floor-xlib: the least an X program does to show a window and answer a key, as the floor of
// the start-up benchmark. It maps one window, fills it when exposed and draws each typed
// character into the display area.
//
//   floor-xlib [--paint-delay-ms N] [--blank-first]
//
// The window has a background pixel of its own, so the server fills it at map; the fill that
// follows on Expose is the program's. --paint-delay-ms holds that fill back, which lets run.sh
// check that the benchmark takes the program's fill, not the server's, for the first paint.
// --blank-first has the program itself fill the window black before that delay, as a GL
// program's first frame may be: a frame of one flat colour, which is no paint either.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tsifromer::startup {
namespace {

constexpr int kWidth = 289, kHeight = 200;
constexpr unsigned long kSkyBlue = 0xA6CAF0, kWhite = 0xFFFFFF, kBlack = 0;
constexpr int kDisplayX = 24, kDisplayY = 24, kDisplayW = 241, kDisplayH = 21;

int run(int argc, char** argv) {
    int delayMs = 0;
    bool blankFirst = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paint-delay-ms") == 0 && i + 1 < argc)
            delayMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--blank-first") == 0)
            blankFirst = true;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    int screen = DefaultScreen(dpy);
    Window win =
        XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, kWidth, kHeight, 0, kBlack, kWhite);
    XStoreName(dpy, win, "floor-xlib");
    long pid = getpid();
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &deleteWindow, 1);
    XSelectInput(dpy, win, ExposureMask | KeyPressMask);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XMapWindow(dpy, win);

    char text[64] = {};
    int length = 0;
    auto drawDisplay = [&] {
        XSetForeground(dpy, gc, kWhite);
        XFillRectangle(dpy, win, gc, kDisplayX, kDisplayY, kDisplayW, kDisplayH);
        XSetForeground(dpy, gc, kBlack);
        XDrawString(dpy, win, gc, kDisplayX + 4, kDisplayY + 15, text, length);
    };
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == Expose && ev.xexpose.count == 0) {
            if (blankFirst) {
                XSetForeground(dpy, gc, kBlack);
                XFillRectangle(dpy, win, gc, 0, 0, kWidth, kHeight);
                XFlush(dpy);
                blankFirst = false;
            }
            if (delayMs > 0) {
                usleep(delayMs * 1000);
                delayMs = 0;
            }
            XSetForeground(dpy, gc, kSkyBlue);
            XFillRectangle(dpy, win, gc, 0, 0, kWidth, kHeight);
            drawDisplay();
            XFlush(dpy);
        } else if (ev.type == KeyPress) {
            char buf[8];
            int n = XLookupString(&ev.xkey, buf, sizeof buf, nullptr, nullptr);
            if (n > 0 && length + n < static_cast<int>(sizeof text)) {
                std::memcpy(text + length, buf, n);
                length += n;
            }
            drawDisplay();
            XFlush(dpy);
        } else if (ev.type == ClientMessage &&
                   static_cast<Atom>(ev.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    XCloseDisplay(dpy);
    return 0;
}

}  // namespace
}  // namespace tsifromer::startup

int main(int argc, char** argv) {
    return tsifromer::startup::run(argc, argv);
}
