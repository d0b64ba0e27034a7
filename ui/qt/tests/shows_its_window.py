#!/usr/bin/python3
"""Whether a program shows its window: wholly on the screen, where a user could close it.

    shows_its_window.py [--stderr LINE] TITLE PROGRAM [ARGUMENT...]

Starts PROGRAM on the X display named by DISPLAY (ui/tests/with-x-server.sh gives a private
one) and waits for a viewable window titled TITLE that lies wholly within the screen; then ends
the program with SIGTERM, which it must take as a request to close, and checks that it ended
with status 0 and, with --stderr, that it printed LINE on its standard error. The display is
read through libX11, which the toolkit's X platform itself loads.
"""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2
UTF8_TITLE = b"_NET_WM_NAME"


class Display:
    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_int, ctypes.c_int] + [ctypes.c_void_p] * 3
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                         ctypes.c_ulong] + [ctypes.c_void_p] * 5
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise SystemExit(f"FAILED: cannot open the display {os.environ.get('DISPLAY')!r}")
        self.root = x.XDefaultRootWindow(self.display)
        self.title_atom = x.XInternAtom(self.display, UTF8_TITLE, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return found

    def title(self, window):
        kind, unit = ctypes.c_ulong(), ctypes.c_int()
        count, left = ctypes.c_ulong(), ctypes.c_ulong()
        value = ctypes.POINTER(ctypes.c_ubyte)()
        if self.x.XGetWindowProperty(self.display, window, self.title_atom, 0, 1024, 0, 0,
                                     ctypes.byref(kind), ctypes.byref(unit), ctypes.byref(count),
                                     ctypes.byref(left), ctypes.byref(value)) != 0 or not value:
            return None
        text = bytes(value[:count.value]).decode("utf-8", "replace") if unit.value == 8 else None
        self.x.XFree(value)
        return text

    def outline(self, window):
        """The window's place on the screen, its size, and whether it is viewable."""
        attributes = WindowAttributes()
        if not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(child))
        return (x.value, y.value, attributes.width, attributes.height,
                attributes.map_state == IS_VIEWABLE)

    def windows_titled(self, title, window=None, depth=0):
        window = self.root if window is None else window
        found = [window] if window != self.root and self.title(window) == title else []
        if depth < 3:
            for child in self.children(window):
                found += self.windows_titled(title, child, depth + 1)
        return found


def main():
    arguments = sys.argv[1:]
    expected_line = None
    if arguments[:1] == ["--stderr"]:
        expected_line, arguments = arguments[1], arguments[2:]
    if len(arguments) < 2:
        raise SystemExit(__doc__.strip().splitlines()[2].strip())
    title, command = arguments[0], arguments[1:]

    display = Display()
    screen = display.outline(display.root)
    errors = tempfile.TemporaryFile()
    program = subprocess.Popen(command, stderr=errors)
    shown = None
    seen = []
    try:
        deadline = time.monotonic() + 20
        while shown is None and time.monotonic() < deadline and program.poll() is None:
            seen = [display.outline(w) for w in display.windows_titled(title)]
            for outline in seen:
                if outline is None:
                    continue
                x, y, width, height, viewable = outline
                if (viewable and width > 0 and height > 0 and x >= 0 and y >= 0 and
                        x + width <= screen[2] and y + height <= screen[3]):
                    shown = outline
            time.sleep(0.1)
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        display.close()
    errors.seek(0)
    lines = errors.read().decode("utf-8", "replace").splitlines()
    for line in lines:
        print(f"the program's stderr: {line}")

    failures = []
    if shown is None:
        failures.append(f"no window \"{title}\" showed wholly on the {screen[2]}x{screen[3]} "
                        f"screen (windows of that title: {seen})")
    else:
        print(f"\"{title}\" showed at {shown[0]},{shown[1]}, {shown[2]}x{shown[3]}")
    if program.returncode != 0:
        failures.append(f"the program ended with {program.returncode}")
    if expected_line is not None and expected_line not in lines:
        failures.append(f"the program did not print \"{expected_line}\" on its stderr")
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
