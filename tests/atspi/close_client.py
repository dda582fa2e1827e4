"""Closing the program while a screen reader reads it: started again and again
with accessibility on, found on the registry and read through AT-SPI from this
process (which listens to its events, as a reader does), and asked to close as
a window manager does (WM_DELETE_WINDOW): after the reading, or at a moment
while it still reads. Each start must end with exit code 0 within 2 s.

Usage (inside atspi.sh): close_client.py PROGRAM WMDELETE [STARTS]"""

import os
import random
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.005)


def find_app(name, seconds=20):
    desktop = Atspi.get_desktop(0)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        time.sleep(0.05)
    return None


def read(node):
    """What a reader asks of each node on its first look at a window, the seats included."""
    node.get_name()
    node.get_role()
    node.get_state_set()
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            read(child)


def window_of(pid, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Kulissenhof$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    return None


def wait_for_end(process, seconds):
    end = time.monotonic() + seconds
    while process.poll() is None and time.monotonic() < end:
        pump(0.02)
    return process.poll()


def one_start(program, wmdelete, close_while_reading):
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment)
    try:
        app = find_app(os.path.basename(program))
        if app is None:
            return "not on the accessibility bus"
        window = window_of(process.pid)
        if window is None:
            return "no window"
        if close_while_reading is not None:
            threading.Timer(close_while_reading, subprocess.run, ([wmdelete, window],)).start()
        try:
            read(app)
        except GLib.Error:
            pass  # the program went away while being read
        if close_while_reading is None:
            subprocess.run([wmdelete, window], check=True)
        code = wait_for_end(process, 2)
        if code is None:
            # A second request, as a cashier would click again.
            subprocess.run([wmdelete, window], check=False)
            if wait_for_end(process, 1) is None:
                return "still running 2 s after a close request, and after a second one"
            return "ended only after a second close request"
        return None if code == 0 else "exit code %d" % code
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    program, wmdelete = sys.argv[1:3]
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 24
    Atspi.set_timeout(3000, 10000)
    # Listening as a reader does makes the program send its events.
    listener = Atspi.EventListener.new(lambda event: None)
    for kind in ("object:", "window:", "focus:"):
        listener.register(kind)
    moments = random.Random(25)
    failed = 0
    for number in range(1, starts + 1):
        close_while_reading = None if number % 2 else moments.uniform(0, 0.3)
        problem = one_start(program, wmdelete, close_while_reading)
        when = "after reading" if close_while_reading is None else "%.0f ms into reading" % (1000 * close_while_reading)
        print("start %d, closed %s: %s" % (number, when, problem or "ended with exit code 0"), flush=True)
        failed += problem is not None
    print("%d of %d starts did not end on the close request" % (failed, starts))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
