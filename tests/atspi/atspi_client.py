"""The program as a screen reader sees it: started on its own X server with
accessibility on, and asked through AT-SPI from this separate process."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# A call the program does not answer within this time counts as a freeze.
CALL_TIMEOUT_MS = 3000

failures = []


def check(name, ok, detail=""):
    print(("PASS" if ok else "FAIL") + ": " + name + ("" if ok else " (" + detail + ")"), flush=True)
    if not ok:
        failures.append(name)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def find_app(name, seconds=20):
    desktop = Atspi.get_desktop(0)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        time.sleep(0.1)
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        if child.get_role() != Atspi.Role.TABLE:
            yield from descendants(child)


def find(window, role, name=None, parent=None):
    for node in descendants(window):
        if node.get_role() != role or (name is not None and node.get_name() != name):
            continue
        if parent is not None and node.get_parent().get_name() != parent:
            continue
        return node
    return None


def check_window(window):
    check("main window is a frame", window.get_role() == Atspi.Role.FRAME, window.get_role_name())


def check_grid(window):
    grid = find(window, Atspi.Role.TABLE)
    if grid is None:
        check("seat grid is a table", False, "no table")
        return
    # Rows and columns of the table are the hall's rows and seats.
    shape = (grid.get_n_rows(), grid.get_n_columns())
    check("table has 18 rows of 10 seats", shape == (18, 10), "%d x %d" % shape)
    for reihe, platz in [(3, 4), (1, 1), (18, 10)]:
        cell = grid.get_accessible_at(reihe - 1, platz - 1)
        name = cell.get_name() if cell is not None else None
        expected = "Reihe %d, Platz %d, frei" % (reihe, platz)
        check("cell of row %d, seat %d" % (reihe, platz), name == expected, repr(name))
        column_header = grid.get_column_header(platz - 1)
        column_name = column_header.get_name() if column_header is not None else ""
        check("column header of seat %d" % platz, column_name in ("", "Platz %d" % platz), repr(column_name))
        row_header = grid.get_row_header(reihe - 1)
        row_name = row_header.get_name() if row_header is not None else ""
        check("row header of row %d" % reihe, row_name in ("", "Reihe %d" % reihe), repr(row_name))
        described = (grid.get_column_description(platz - 1), grid.get_row_description(reihe - 1))
        check("descriptions of row %d, seat %d" % (reihe, platz),
              described[0] in ("", "Platz %d" % platz) and described[1] in ("", "Reihe %d" % reihe),
              repr(described))


def check_takings(window):
    label = find(window, Atspi.Role.LABEL, "")
    button = find(window, Atspi.Role.PUSH_BUTTON, "Gesamteinnahmen anzeigen")
    expected = "Gesamteinnahmen: 0 EUR"
    heard = []

    # Orca 43 speaks a notification that shows, wherever the focus is; a
    # label's changed name it ignores.
    def on_event(event):
        if event.source is not None and event.source.get_role() == Atspi.Role.NOTIFICATION and event.detail1:
            heard.append(event.source.get_name())

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:showing")
    button.grab_focus()
    pump(1.0)  # the program learns of the listener from the registry
    button.do_action(0)
    end = time.monotonic() + 5
    while time.monotonic() < end and expected not in heard:
        pump(0.05)
    listener.deregister("object:state-changed:showing")
    check("takings reach the reader", heard == [expected], repr(heard))
    check("takings label names them", label is not None and label.get_name() == expected,
          repr(label.get_name() if label else None))


BOUNDARIES = [
    ("character", Atspi.TextBoundaryType.CHAR),
    ("word start", Atspi.TextBoundaryType.WORD_START),
    ("word end", Atspi.TextBoundaryType.WORD_END),
    ("sentence start", Atspi.TextBoundaryType.SENTENCE_START),
    ("sentence end", Atspi.TextBoundaryType.SENTENCE_END),
    ("line start", Atspi.TextBoundaryType.LINE_START),
]


def check_field_text(window):
    fields = {
        "Reihe:": find(window, Atspi.Role.TEXT, "Reihe:", parent="Kartenverkauf"),
        "Name:": find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf"),
    }
    frozen = False
    for field, text in [("Reihe:", "12"), ("Name:", "Anna"), ("Name:", "Anna Schmidt")]:
        for label, boundary in BOUNDARIES:
            for offset in (len(text) - 1, len(text)):
                case = "%r at %d by %s" % (text, offset, label)
                if frozen:
                    check(case, False, "frozen before")
                    continue
                try:
                    fields[field].set_text_contents(text)
                    fields[field].get_text_at_offset(offset, boundary)
                    check(case, True)
                except GLib.Error as error:
                    frozen = True
                    check(case, False, error.message)


def main():
    program = sys.argv[1]
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment)
    try:
        Atspi.set_timeout(CALL_TIMEOUT_MS, 10000)
        app = find_app(os.path.basename(program))
        if app is None:
            check("program on the accessibility bus", False, "not found")
            return 1
        window = app.get_child_at_index(0)
        check_window(window)
        check_grid(window)
        check_takings(window)
        check_field_text(window)
    finally:
        process.kill()
        process.wait()
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
