#!/usr/bin/python3
"""The result of each calculation told to a screen reader whose focus is on a button.

    result_told_to_orca.py PROGRAM

Run on an X server with a window manager (with-x-server.sh --wm), which makes the window
active, so that the reader follows its focus. Starts a D-Bus session of its own with the
accessibility bus, Orca 43 in it with its debug output (speech through speech-dispatcher's dummy
module, which speaks nothing aloud) and PROGRAM with Qt's bridge on. Keys 1 + 2 = as a user does:
the focus put on each button, then Space. Shows that

  - an AT-SPI listener sees the notification that carries each result come into view once, "1"
    after "+" and "3" after "=" with the focus on "=", and nothing after the digits;
  - Orca presented the focus on "=" and then spoke "3" from that notification, once; and "1"
    once after "+".

Where Orca or speech-dispatcher is missing, or another Orca of the same user runs (Orca 43 runs
once per user, and this test never stops another), the listener's half runs alone and says so. Exits
77 (skipped), with the reason, where an X server, a D-Bus session, at-spi2-core or pyatspi is
missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import bus
from bus import fail, find_all, pump, skip, stop

# Each button with what the reader is told after it is pressed (None: nothing).
PRESSES = [("Один", None), ("Сложение", "1"), ("Два", None), ("Равно", "3")]
XK_SPACE = 0x20  # the key symbol of the space bar






def missing_piece():
    if not os.environ.get("DISPLAY"):
        return "no X server (run under with-x-server.sh --wm)"
    if shutil.which("dbus-run-session") is None:
        return "dbus-run-session is not installed (Debian: dbus)"
    if bus_launcher() is None:
        return "the accessibility bus is not installed (Debian: at-spi2-core)"
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return "Python's pyatspi is not installed (Debian: python3-pyatspi)"
    return None


def bus_launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.path.exists(path):
            return path
    return None


def orca_missing():
    if shutil.which("orca") is None:
        return "Orca is not installed (Debian: orca)"
    if shutil.which("speech-dispatcher") is None:
        return "speech-dispatcher is not installed (Debian: speech-dispatcher)"
    try:
        import speechd  # noqa: F401
    except ImportError:
        return "Python's speechd is not installed (Debian: python3-speechd)"
    return None






def application_of(pid, seconds):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for candidate in desktop:
            if candidate is not None and candidate.get_process_id() == pid:
                return candidate
        time.sleep(0.1)
    return None


# Orca writes its debug output through a buffer that it never flushes: this runs Orca with that
# file line-buffered, so that what it has spoken can be read while it runs.
ORCA_WITH_LINE_BUFFERED_DEBUG = """
import builtins, runpy, sys
orca, debug = sys.argv[1:]
plain_open = builtins.open
def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug and not args and not kwargs:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *args, **kwargs)
builtins.open = open_line_buffered
sys.argv = [orca, "--debug-file=" + debug]
runpy.run_path(orca, run_name="__main__")
"""


def other_orca():
    """Orca 43 starts only where no other Orca of the same user runs, anywhere (and --replace
    would kill it): the reason to leave Orca's half out, or None."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           stdout=subprocess.PIPE, text=True)
    if found.stdout.split():
        return "another Orca of this user is running, and Orca 43 runs once per user"
    return None


def start_orca(home):
    """Orca with speech-dispatcher's dummy module and its debug output in home."""
    config = os.path.join(home, "config")
    os.makedirs(os.path.join(config, "speech-dispatcher"))
    with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
        # The dummy module answers every message without a synthesizer; its audio goes to
        # libao's null driver, since the machine may have no sound device.
        conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                   'AudioOutputMethod "libao"\n'
                   # Orca starts the server; it ends a second after Orca has gone.
                   'Timeout 1\n')
    with open(os.path.join(home, ".libao"), "w") as libao:
        libao.write("default_driver=null\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
               XDG_DATA_HOME=os.path.join(home, "data"))
    debug = os.path.join(home, "orca.debug")
    orca = subprocess.Popen([sys.executable, "-c", ORCA_WITH_LINE_BUFFERED_DEBUG,
                             shutil.which("orca"), debug], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if application_of(orca.pid, 20) is None:
        orca.kill()
        fail("Orca never appeared on the accessibility bus")
    return orca, debug


def spoken_lines(debug):
    """What Orca sent to speech, in order, from its debug output."""
    with open(debug, encoding="utf-8", errors="replace") as log:
        # Each line is the text in quotes, then the voice's properties in braces.
        return re.findall(r"SPEECH OUTPUT: '(.*?)' ?(?={|$)", log.read(), re.MULTILINE)


def every(seconds, condition):
    """The condition, looked at again only once the seconds have passed since the last look."""
    last = {"at": 0.0, "held": False}

    def looked_at():
        if time.monotonic() - last["at"] >= seconds:
            last["at"] = time.monotonic()
            last["held"] = condition()
        return last["held"]
    return looked_at


def press_with_space(button):
    """The focus put on the button, then Space typed, as the keyboard's user does."""
    import pyatspi
    if not button.queryComponent().grabFocus():
        fail(f"\"{button.name}\" did not take the focus")
    pump(5, until=lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
    if not button.getState().contains(pyatspi.STATE_FOCUSED):
        fail(f"\"{button.name}\" has not the focus")
    pump(0.5)  # the reader presents the focus before the key comes
    pyatspi.Registry.generateKeyboardEvent(XK_SPACE, None, pyatspi.KEY_SYM)


def inside():
    import pyatspi

    program = sys.argv[2]
    home = tempfile.mkdtemp(prefix="result-told-")
    orca, debug = (None, None)
    why_no_orca = orca_missing() or other_orca()
    if why_no_orca is None:
        orca, debug = start_orca(home)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    if env.get("ASAN_OPTIONS"):
        # A sanitized build: Debian 12's libxkbcommon-x11 copies the keymap's names with strndup
        # from strings that end at their length; the strict string checks take that for an
        # overflow. Every other check stays.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    calculator = subprocess.Popen([program], env=env)
    try:
        application = application_of(calculator.pid, 20)
        if application is None:
            fail("the program never appeared on the accessibility bus")
        buttons = {}
        deadline = time.monotonic() + 10
        while len(buttons) < len(PRESSES) and time.monotonic() < deadline:
            for name, _ in PRESSES:
                matches = find_all(application, lambda n, name=name: n.name == name and
                                   n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
                if matches:
                    buttons[name] = matches[0]
            time.sleep(0.1)
        for name, _ in PRESSES:
            if name not in buttons:
                fail(f"no push button named \"{name}\"")

        told = []

        def on_showing(event):
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                focused = [name for name, button in buttons.items()
                           if button.getState().contains(pyatspi.STATE_FOCUSED)]
                told.append((event.source.name, focused))

        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        pump(0.5)
        for name, expected in PRESSES:
            told.clear()
            press_with_space(buttons[name])
            pump(5, until=lambda: len(told) > 0)
            pump(0.5)  # time for a second notification, which would be spoken twice
            print(f"Space on \"{name}\": notifications {told}")
            wanted = [] if expected is None else [(expected, [name])]
            if told != wanted:
                fail(f"after \"{name}\" the notifications were {told}, not {wanted}")
        pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
        if orca is not None:
            # Orca's turn: it may be well behind on a busy machine.
            pump(60, until=every(0.2, lambda: "notification 3." in spoken_lines(debug)))
    finally:
        stop(calculator)
        if orca is not None:
            stop(orca)
    if calculator.returncode != 0:
        fail(f"the program ended with {calculator.returncode}")

    if orca is None:
        print(f"passed: the listener's half only; {why_no_orca}")
        return 0
    spoken = spoken_lines(debug)
    shutil.rmtree(home, ignore_errors=True)
    print("Orca spoke:", spoken)
    # Orca speaks a notification as its role and its name; the role is in English here
    # (LANGUAGE=C).
    notifications = [line for line in spoken if line.startswith("notification ")]
    if notifications != ["notification 1.", "notification 3."]:
        fail(f"Orca spoke the notifications {notifications}, not \"1\" then \"3\" once each")
    focus_on_equals = [i for i, line in enumerate(spoken) if line.startswith("Равно")]
    result = spoken.index("notification 3.")
    if not focus_on_equals or focus_on_equals[-1] > result:
        fail("Orca did not present the focus on \"Равно\" before it spoke the result")
    print("passed: Orca spoke \"3\" with the focus on \"Равно\", and each result once")
    return 0


def outside():
    reason = missing_piece()
    if reason is not None:
        skip(reason)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                        "QT_SCALE_FACTOR", "XDG_RUNTIME_DIR")}
    env.update(LANGUAGE="C", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    # speech-dispatcher keeps its socket under the runtime folder: a private one.
    runtime = tempfile.mkdtemp(prefix="result-told-runtime-")
    env["XDG_RUNTIME_DIR"] = runtime
    try:
        result = subprocess.run(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inside",
             os.path.abspath(sys.argv[1])], env=env, timeout=150)
        return result.returncode
    except subprocess.TimeoutExpired:
        fail("the test did not finish in time")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    bus.main(__doc__, inside, outside)
