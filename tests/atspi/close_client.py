"""Closing the program while a screen reader reads it: started again and again
with accessibility on and Orca running (headless, as in orca_reader.py, with its
listeners and its keystroke listener on the registry), found on the registry and
read through AT-SPI from this process (which listens to its events, as a reader
does), and asked to close as a window manager does (WM_DELETE_WINDOW): after the
reading, at a moment while it still reads, or just after keys typed into a field
(which Qt's bridge holds back until the registry has asked the readers' keystroke
listeners). Each start must end with exit code 0 within 2 s.

Usage (inside atspi.sh): close_client.py PROGRAM WMDELETE [STARTS]"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_reader import Orca, other_orcas  # noqa: E402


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


def one_start(program, wmdelete, moment):
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment)
    try:
        app = find_app(os.path.basename(program))
        if app is None:
            return "not on the accessibility bus"
        window = window_of(process.pid)
        if window is None:
            return "no window"
        how, delay = moment
        if how == "reading":
            threading.Timer(delay, subprocess.run, ([wmdelete, window],)).start()
        try:
            read(app)
        except GLib.Error:
            pass  # the program went away while being read
        if how == "keys":
            # From the grid, which has the focus at start, into the next field, and a letter typed there.
            subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=10, check=False)
            subprocess.run(["xdotool", "key", "Tab", "a"], timeout=10, check=False)
            time.sleep(delay)
        if how != "reading":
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
    orca, home = start_orca()
    if orca is None:
        others = other_orcas()
        if others:
            print("SKIP: another Orca of this user runs (%s), and Orca refuses a second one" % " ".join(others))
            return 77
        print("Orca did not start")
        return 1
    try:
        moments = random.Random(25)
        failed = 0
        for number in range(1, starts + 1):
            how = ("after reading", "reading", "keys")[number % 3]
            moment = (how, moments.uniform(0, 0.3) if how == "reading" else moments.uniform(0, 0.1))
            problem = one_start(program, wmdelete, moment)
            when = {"after reading": "after reading", "reading": "%.0f ms into reading" % (1000 * moment[1]),
                    "keys": "%.0f ms after keys in a field" % (1000 * moment[1])}[how]
            print("start %d, closed %s: %s" % (number, when, problem or "ended with exit code 0"), flush=True)
            failed += problem is not None
        print("%d of %d starts did not end on the close request" % (failed, starts))
        # The keys went through the registry to Orca, or the starts with keys tried nothing more.
        if not wait_for_line(orca, "KEYBOARD_EVENT:", 5):
            print("Orca heard none of the keys typed into the program")
            return 1
        return 1 if failed else 0
    finally:
        orca.stop()
        shutil.rmtree(home, ignore_errors=True)


def start_orca(seconds=120):
    """Orca once its listeners are on the registry. It refuses to start (exit code 1) while
    another Orca of the same user runs anywhere on the machine, in any session: then again."""
    end = time.monotonic() + seconds
    while True:
        home = tempfile.mkdtemp(prefix="orca-")
        orca = Orca(home)
        if wait_for_line(orca, "ORCA: Starting registry", 30):
            return orca, home
        orca.stop()
        shutil.rmtree(home, ignore_errors=True)
        if orca.process.returncode != 1 or time.monotonic() > end:
            return None, None
        time.sleep(1)


def wait_for_line(orca, text, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        with orca.lock:
            if any(text in line for line in orca.lines):
                return True
        if orca.process.poll() is not None:
            return False
        pump(0.1)
    return False


if __name__ == "__main__":
    sys.exit(main())
