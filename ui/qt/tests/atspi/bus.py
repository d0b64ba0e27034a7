"""What the tests over the accessibility bus share: their verdicts, letting the bus's messages
arrive, finding objects in an application's tree, and ending a process they started."""

import signal
import subprocess
import sys
import time

SKIPPED = 77


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def main(doc, inside, outside):
    """A test script's start: `--inside PROGRAM` runs the half on the private bus, one argument
    (the program) the half that sets the bus up."""
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        sys.exit(inside())
    if len(sys.argv) != 2:
        print(doc)
        sys.exit(2)
    sys.exit(outside())


def fail(reason):
    print(f"FAILED: {reason}")
    sys.exit(1)


def pump(seconds, until=lambda: False):
    """Lets D-Bus messages (the events among them) arrive for a while, or until a condition."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not until():
        while context.pending():
            context.iteration(False)
        if until():
            break
        time.sleep(0.01)


def find_all(node, wanted, depth=0):
    found = []
    if node is None or depth > 20:
        return found
    if wanted(node):
        found.append(node)
    for i in range(node.childCount):
        found.extend(find_all(node.getChildAtIndex(i), wanted, depth + 1))
    return found


def stop(process, seconds=10):
    """Asks the process to end, and makes it end after a while."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
