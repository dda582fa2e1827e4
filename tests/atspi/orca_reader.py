"""What Orca itself says of the program: run headless in the session of
atspi.sh, speaking through speech-dispatcher's dummy module, with every
utterance in its debug file as a "SPEECH OUTPUT" line."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_client import check, failures, find, find_app, pump  # noqa: E402


class Orca:
    """Orca with its debug file on a terminal of ours: Python writes a file
    in blocks, a terminal line by line, so each utterance shows at once."""

    def __init__(self, home):
        config = os.path.join(home, ".config", "speech-dispatcher")
        os.makedirs(config)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nLogLevel 0\n')
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._drain, daemon=True).start()
        # Never --replace: it would end a reader the user runs elsewhere.
        self.process = subprocess.Popen((private_pids() or []) + ["orca", "--debug-file", os.ttyname(self.slave)],
                                        env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read = 0

    def _drain(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                self.lines += [line.decode("utf-8", "replace") for line in complete]

    def spoken(self):
        """The utterances since the last call."""
        with self.lock:
            new, self.read = self.lines[self.read:], len(self.lines)
        said = []
        for line in new:
            # SPEECH OUTPUT: 'text' {'established': False}, or without the voice's settings
            match = re.search(r"SPEECH OUTPUT: '(.*?)' ?\{'", line) or re.search(r"SPEECH OUTPUT: '(.*)'", line)
            if match:
                said.append(match.group(1))
        return said

    def wait_for(self, pattern, seconds=10):
        """Every utterance until one matches pattern or the time is up."""
        heard = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            pump(0.1)
            heard += self.spoken()
            if any(re.search(pattern, line) for line in heard):
                pump(0.5)
                return heard + self.spoken()
        return heard

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


_private_pids = []


def private_pids():
    """A command prefix under which Orca sees no process of another session:
    Orca refuses to start while any Orca of the same user runs anywhere on
    the machine. None where no such namespace can be made."""
    if _private_pids:
        return _private_pids[0]
    found = None
    for prefix in (["unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"],
                   ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--mount-proc",
                    "--kill-child=SIGTERM"]):
        try:
            if subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=10).returncode == 0:
                found = prefix
                break
        except (OSError, subprocess.TimeoutExpired):
            pass
    _private_pids.append(found)
    return found


def other_orcas():
    """Where Orca cannot be kept apart, the Orcas of this user that would stop it."""
    if private_pids() is not None:
        return []
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          capture_output=True, text=True).stdout.split()


def key(name):
    subprocess.run(["xdotool", "key", name], timeout=10, check=False)


def main():
    path = sys.argv[1]
    others = other_orcas()
    if others:
        print("SKIP: another Orca of this user runs (%s), and Orca refuses a second one" % " ".join(others))
        return 77
    Atspi.set_timeout(3000, 10000)
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([path], env=environment)
    home = tempfile.mkdtemp(prefix="orca-")
    orca = None
    try:
        app = find_app(os.path.basename(path), program.pid)
        if app is None:
            check("program on the accessibility bus", False, "not found")
            return 1
        window = app.get_child_at_index(0)
        grid = find(window, Atspi.Role.TABLE)
        name = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
        buttons = [node for node in (find(window, Atspi.Role.PUSH_BUTTON, "Platz verkaufen"),) if node]

        orca = Orca(home)
        heard = orca.wait_for(r".", 30)
        check("Orca speaks", bool(heard))
        # Without a window manager the window is active once it has the X focus.
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)],
                                 capture_output=True, text=True, timeout=10).stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], timeout=10, check=False)
        # At start the grid holds the focus.
        heard = orca.wait_for(r"Reihe 1, Platz 1, frei", 8)
        print("Orca, as the window comes up: %r" % heard, flush=True)
        check("Orca names the cursor's seat as the window comes up",
              [line for line in heard if line.startswith("Reihe")][:1] == ["Reihe 1, Platz 1, frei."], repr(heard))

        for how, leave, enter in [("Tab", "shift+Tab", "Tab"), ("Shift+Tab", "Tab", "shift+Tab")]:
            grid.grab_focus()
            pump(0.5)
            key(leave)
            orca.wait_for(r".", 5)
            key(enter)
            heard = orca.wait_for(r"Reihe 1, Platz 1, frei", 8)
            print("Orca, entering the grid by %s: %r" % (how, heard), flush=True)
            seats = [line for line in heard if line.startswith("Reihe")]
            check("Orca names the cursor's seat first on entering the grid by " + how,
                  seats[:1] == ["Reihe 1, Platz 1, frei."], repr(heard))
        # Where am I (the keypad's Enter in Orca's desktop layout) tells of the seat too.
        key("KP_Enter")
        heard = orca.wait_for(r"Reihe 1, Platz 1, frei", 8)
        print("Orca, where am I in the grid: %r" % heard, flush=True)
        check("Orca's where am I names the seat", any("Reihe 1, Platz 1, frei" in line for line in heard),
              repr(heard))

        # A name with an emoji, read back whole when the focus comes to its field.
        text = "Anna \U0001F3AD Bar"
        name.set_text_contents(text)
        if buttons:
            buttons[0].grab_focus()
            orca.wait_for(r".", 5)
        name.grab_focus()
        heard = orca.wait_for(r"Bar", 8)
        print("Orca, on the name field: %r" % heard, flush=True)
        check("Orca reads the emoji name whole", any(text in line for line in heard), repr(heard))
    finally:
        if orca:
            orca.stop()
        program.kill()
        program.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
