#!/usr/bin/python3
"""The real program driven through the accessibility bus, as a screen reader's user drives it.

    keypad_over_atspi.py PROGRAM

Starts PROGRAM on a private Xvfb inside a D-Bus session of its own, with Qt's AT-SPI bridge on;
finds the push buttons "Один", "Сложение", "Два" and "Равно" by role and name (the menu has a
"Сложение" item too), presses each through its AT-SPI action, and reads "3" from the display
"Дисплей", which must have announced its new text once after every press, "Сложение" (which
leaves "1" as it was) included. Exits 77 (skipped), with
the reason, where Xvfb, a D-Bus session, at-spi2-core or pyatspi is missing.
"""

import os
import shutil
import subprocess
import sys
import time

import bus
from bus import fail, find_all, pump, skip, stop

PRESSES = ["Один", "Сложение", "Два", "Равно"]
DISPLAY_NAME = "Дисплей"






def missing_piece():
    for tool, package in (("Xvfb", "xvfb"), ("dbus-run-session", "dbus")):
        if shutil.which(tool) is None:
            return f"{tool} is not installed (Debian: {package})"
    launchers = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
    if not any(os.path.exists(path) for path in launchers):
        return "the accessibility bus is not installed (Debian: at-spi2-core)"
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return "Python's pyatspi is not installed (Debian: python3-pyatspi)"
    return None


def start_xvfb():
    """A private X server on a free display; returns the process and the display's name."""
    read_end, write_end = os.pipe()
    # -noreset: the accessibility bus's launcher connects to the display and leaves again
    # before the program starts; without it the server would be resetting just then, and the
    # program would find no display.
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                xvfb.kill()
                skip("Xvfb did not start")
            number += chunk
    return xvfb, ":" + number.decode().strip()


def outside():
    """Sets up the display and the session bus, then runs the test inside them."""
    program = os.path.abspath(sys.argv[1])
    reason = missing_piece()
    if reason is not None:
        skip(reason)
    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                        "QT_SCALE_FACTOR")}
    env["DISPLAY"] = display
    try:
        result = subprocess.run(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inside",
             program], env=env, timeout=120)
        return result.returncode
    except subprocess.TimeoutExpired:
        fail("the test did not finish in time")
    finally:
        xvfb.terminate()
        xvfb.wait()






def inside():
    import pyatspi

    program = sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    if env.get("ASAN_OPTIONS"):
        # A sanitized build: Debian 12's libxkbcommon-x11, which the X11 platform loads, copies
        # the keymap's names with strndup from strings that end at their length, not at a zero;
        # the strict string checks take that for an overflow. Every other check stays.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    calculator = subprocess.Popen([program], env=env)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        application = None
        deadline = time.monotonic() + 20
        while application is None and time.monotonic() < deadline:
            for candidate in desktop:
                if candidate is not None and candidate.get_process_id() == calculator.pid:
                    application = candidate
            if application is None:
                if calculator.poll() is not None:
                    fail(f"the program ended with {calculator.returncode} before it showed")
                time.sleep(0.1)
        if application is None:
            fail("the program never appeared on the accessibility bus")

        buttons = {}
        deadline = time.monotonic() + 10
        while len(buttons) < len(PRESSES) and time.monotonic() < deadline:
            for name in PRESSES:
                matches = find_all(application, lambda n, name=name: n.name == name and
                                   n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
                if len(matches) > 1:
                    fail(f"{len(matches)} push buttons are named \"{name}\"")
                if matches:
                    buttons[name] = matches[0]
            time.sleep(0.1)
        for name in PRESSES:
            if name not in buttons:
                fail(f"no push button named \"{name}\"")
        displays = find_all(application, lambda n: n.name == DISPLAY_NAME and
                            n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))
        if len(displays) != 1:
            fail(f"{len(displays)} text fields are named \"{DISPLAY_NAME}\"")
        display = displays[0]
        menu_items = find_all(application, lambda n: n.name == "Сложение" and
                              n.getRole() == pyatspi.ROLE_MENU_ITEM)
        if len(menu_items) != 1:
            fail(f"{len(menu_items)} menu items are named \"Сложение\"")

        announced = []

        def on_text_inserted(event):
            if event.source == display:
                announced.append(event.any_data)

        pyatspi.Registry.registerEventListener(on_text_inserted, "object:text-changed:insert")
        pump(0.5)
        for name in PRESSES:
            announced.clear()
            button = buttons[name]
            action = button.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            if "Press" not in names:
                fail(f"\"{name}\" has no Press action (it has {names})")
            action.doAction(names.index("Press"))
            pump(5, until=lambda: len(announced) > 0)
            pump(0.3)  # time for a second announcement, which would be spoken twice
            text = display.queryText()
            shown = text.getText(0, text.characterCount)
            print(f"pressed \"{name}\": the display reads \"{shown}\", announced {announced}")
            if announced != [shown]:
                fail(f"after \"{name}\" the display announced {announced}, not once \"{shown}\"")
        text = display.queryText()
        shown = text.getText(0, text.characterCount)
        if shown != "3":
            fail(f"the display reads \"{shown}\", not \"3\"")
        pyatspi.Registry.deregisterEventListener(on_text_inserted, "object:text-changed:insert")
    finally:
        stop(calculator)
    if calculator.returncode != 0:
        fail(f"the program ended with {calculator.returncode}")
    print("passed: 1 + 2 = 3 through the accessibility bus")
    return 0


if __name__ == "__main__":
    bus.main(__doc__, inside, outside)
