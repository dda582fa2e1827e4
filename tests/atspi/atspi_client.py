"""The program as a screen reader sees it: started on its own X server with
accessibility on, and asked through AT-SPI from this separate process."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# A call the program does not answer within this time counts as a freeze.
CALL_TIMEOUT_MS = 3000

failures = []


def check(name, ok, detail=""):
    if len(detail) > 300:
        detail = detail[:300] + "..."
    print(("PASS" if ok else "FAIL") + ": " + name + ("" if ok else " (" + detail + ")"), flush=True)
    if not ok:
        failures.append(name)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def find_app(name, pid, seconds=20):
    desktop = Atspi.get_desktop(0)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if (app is not None and app.get_name() == name and app.get_process_id() == pid
                        and app.get_child_count() > 0):
                    return app
            except GLib.Error:
                pass  # a program that has just ended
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


ALL_BOUNDARIES = [
    ("character", Atspi.TextBoundaryType.CHAR),
    ("word start", Atspi.TextBoundaryType.WORD_START),
    ("word end", Atspi.TextBoundaryType.WORD_END),
    ("sentence start", Atspi.TextBoundaryType.SENTENCE_START),
    ("sentence end", Atspi.TextBoundaryType.SENTENCE_END),
    ("line start", Atspi.TextBoundaryType.LINE_START),
    ("line end", Atspi.TextBoundaryType.LINE_END),
]
# Every kind but the line end.
BOUNDARIES = ALL_BOUNDARIES[:-1]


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


INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1


# Texts that begin or end without a word, blanks, and characters beyond
# UTF-16's single units; Qt 6.4's own boundary search spun on the first five.
HOSTILE_TEXTS = [" 5", "+5", "$A", "-1", "\U0001F3AD Anna", "   ", "Anna \U0001F3AD Bar"]


def offsets_for(length):
    return [INT_MIN, -2, -1, 0, 1, length - 1, length, length + 1, INT_MAX]


class Program:
    """The program under test; once it has failed to answer in time or has
    gone, every later call fails at once instead of waiting again."""

    def __init__(self, process):
        self.process = process
        self.lost = None

    def call(self, case, function, *arguments):
        """The answer, or None when the call failed; a refusal (an error
        reply) is an answer, a call that is not answered is not."""
        if self.lost is None and self.process.poll() is not None:
            self.lost = "the program ended with %s" % self.process.returncode
        if self.lost is not None:
            check(case, False, self.lost)
            return None
        try:
            return ("answer", function(*arguments))
        except GLib.Error as error:
            if self.process.poll() is not None:
                self.lost = "the program ended with %s during %s" % (self.process.returncode, case)
            elif "imeout" in error.message or "NoReply" in error.message or "did not receive a reply" in error.message:
                self.lost = "no answer to %s: %s" % (case, error.message)
            else:
                return ("refused", error.message)
            check(case, False, self.lost)
            return None


def length_of(text):
    return len(text)  # Python counts code points, as AT-SPI does


def all_fields(window):
    return [node for node in descendants(window) if node.get_role() == Atspi.Role.TEXT]


def check_boundaries_everywhere(program, window):
    fields = all_fields(window)
    check("seven fields", len(fields) == 7, str(len(fields)))
    for field in fields:
        label = field.get_name()
        full = label == "Name:"
        for text in HOSTILE_TEXTS:
            if program.call("set %r in %s" % (text, label), field.set_text_contents, text) is None:
                return
            length = length_of(text)
            bad = []
            for name, boundary in ALL_BOUNDARIES:
                for offset in offsets_for(length):
                    methods = [("at", field.get_text_at_offset)]
                    if full:
                        methods += [("before", field.get_text_before_offset), ("after", field.get_text_after_offset)]
                    for method, function in methods:
                        case = "%s %r %s %d by %s" % (label, text, method, offset, name)
                        answer = program.call(case, function, offset, boundary)
                        if answer is None:
                            return
                        piece = answer[1]
                        start, end = piece.start_offset, piece.end_offset
                        inside = (start, end) == (-1, -1) or 0 <= start <= end <= length
                        if not inside or (inside and start >= 0 and piece.content != text[start:end]):
                            bad.append("%s: %r %d..%d" % (case, piece.content, start, end))
            check("%s answers every boundary of %r within the text" % (label, text), not bad, "; ".join(bad[:3]))


def check_text_methods(program, window):
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    for text in ["-1", "\U0001F3AD Anna", "   ", "Anna \U0001F3AD Bar"]:
        length = length_of(text)
        for offset in offsets_for(length):
            calls = [
                ("GetText from", field.get_text, offset, INT_MAX),
                ("GetText to", field.get_text, INT_MIN, offset),
                ("GetCharacterAtOffset", field.get_character_at_offset, offset),
                ("GetCharacterExtents", field.get_character_extents, offset, Atspi.CoordType.SCREEN),
                ("GetAttributeRun", field.get_attribute_run, offset, False),
                ("SetCaretOffset", field.set_caret_offset, offset),
                ("GetCaretOffset", field.get_caret_offset),
                ("SetSelection", field.set_selection, 0, offset, INT_MAX - offset if offset >= 0 else INT_MIN),
                ("GetSelection", field.get_selection, 0),
                ("AddSelection", field.add_selection, offset, -offset if offset != INT_MIN else INT_MAX),
                ("RemoveSelection", field.remove_selection, 0),
                ("ScrollSubstringTo", field.scroll_substring_to, offset, INT_MAX, Atspi.ScrollType.ANYWHERE),
            ]
            for call in calls:
                if program.call("set %r" % text, field.set_text_contents, text) is None:
                    return
                if program.call("%s(%d) of %r" % (call[0], offset, text), *call[1:]) is None:
                    return
            check("every text method of %r at %d answers" % (text, offset), True)
    # The ranges that overflowed an int in the sanitizer build.
    for name, call in [
        ("GetText(INT_MIN, INT_MAX)", lambda: field.get_text(INT_MIN, INT_MAX)),
        ("DeleteText(-2147483647, 2)", lambda: field.delete_text(-2147483647, 2)),
        ("DeleteText(INT_MIN, INT_MAX)", lambda: field.delete_text(INT_MIN, INT_MAX)),
        ("SetSelection(0, INT_MIN, INT_MAX)", lambda: field.set_selection(0, INT_MIN, INT_MAX)),
        ("AddSelection(INT_MAX, INT_MIN)", lambda: field.add_selection(INT_MAX, INT_MIN)),
        ("SetTextContents", lambda: field.set_text_contents("Anna")),
    ]:
        program.call("set", field.set_text_contents, "Anna \U0001F3AD Bar")
        answer = program.call(name, call)
        check(name + " answers", answer is not None)
    answer = program.call("GetText(INT_MIN, INT_MAX) again", field.get_text, INT_MIN, INT_MAX)
    check("the program still answers after the overflowing ranges", answer is not None and answer[1] == "Anna")


def check_characters(program, window):
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    for text in ["Zo\u00eb \U0001F3AD", "Anna \U0001F3AD Bar", "\U0001F3AD"]:
        program.call("set %r" % text, field.set_text_contents, text)
        count = program.call("count of %r" % text, field.get_character_count)
        check("%r has %d characters" % (text, len(text)), count is not None and count[1] == len(text),
              repr(count))
        whole = program.call("whole %r" % text, field.get_text, 0, -1)
        check("%r read back whole" % text, whole is not None and whole[1] == text, repr(whole))
        last = program.call("last of %r" % text, field.get_text, len(text) - 1, len(text))
        check("the last character of %r" % text, last is not None and last[1] == text[-1], repr(last))
        line = program.call("line of %r" % text, field.get_text_at_offset, len(text), Atspi.TextBoundaryType.LINE_START)
        check("the line at the end of %r" % text,
              line is not None and (line[1].content, line[1].start_offset, line[1].end_offset) == (text, 0, len(text)),
              repr(line and (line[1].content, line[1].start_offset, line[1].end_offset)))
        program.call("caret", field.set_caret_offset, len(text))
        caret = program.call("caret of %r" % text, field.get_caret_offset)
        check("the caret at the end of %r" % text, caret is not None and caret[1] == len(text), repr(caret))
        program.call("select", field.set_selection, 0, len(text) - 1, len(text))
        selected = program.call("selection of %r" % text, field.get_selection, 0)
        check("the selection of the last character of %r" % text,
              selected is not None and (selected[1].start_offset, selected[1].end_offset) == (len(text) - 1, len(text)),
              repr(selected and (selected[1].start_offset, selected[1].end_offset)))


# The words and sentences a reader hears, by Unicode's word and sentence
# boundaries: (text, boundary, offset, the piece there and where it starts).
PIECES = [
    ("Wie geht's? 12.50 EUR", Atspi.TextBoundaryType.WORD_START, 5, "geht's", 4),
    ("Wie geht's? 12.50 EUR", Atspi.TextBoundaryType.WORD_END, 13, "12.50", 12),
    ("Wie geht's? 12.50 EUR", Atspi.TextBoundaryType.WORD_START, 10, "?", 10),
    ("\U0001F3AD Anna", Atspi.TextBoundaryType.WORD_START, 0, "\U0001F3AD", 0),
    ("\U0001F3AD Anna", Atspi.TextBoundaryType.WORD_START, 2, "Anna", 2),
    ("Hallo Welt. Wie geht's? Gut!", Atspi.TextBoundaryType.SENTENCE_START, 14, "Wie geht's? ", 12),
    ("Er kam z.B. gestern. Gut.", Atspi.TextBoundaryType.SENTENCE_END, 3, "Er kam z.B. gestern. ", 0),
]


def check_pieces(program, window):
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    for text, boundary, offset, expected, start in PIECES:
        if program.call("set %r" % text, field.set_text_contents, text) is None:
            return
        answer = program.call("piece of %r at %d" % (text, offset), field.get_text_at_offset, offset, boundary)
        if answer is None:
            return
        piece = answer[1]
        check("%r at %d by %s is %r" % (text, offset, boundary.value_nick, expected),
              (piece.content, piece.start_offset, piece.end_offset) == (expected, start, start + len(expected)),
              repr((piece.content, piece.start_offset, piece.end_offset)))


def check_edits(program, window):
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    program.call("set", field.set_text_contents, "Zo\u00eb")
    program.call("InsertText far past the end", field.insert_text, 100000000, "a", 1)
    text = program.call("text after the insert", field.get_text, 0, -1)
    check("an insert far past the end goes at the end", text is not None and text[1] == "Zo\u00eba", repr(text))
    program.call("set", field.set_text_contents, "Zo\u00eb \U0001F3AD")
    program.call("InsertText after the emoji", field.insert_text, 5, "a", 1)
    text = program.call("text after the emoji", field.get_text, 0, -1)
    check("an insert counts characters", text is not None and text[1] == "Zo\u00eb \U0001F3ADa", repr(text))
    # A length of 2^30 is no gigabyte to insert: the text sent is all there is.
    program.call("InsertText with a length of 2^30", field.insert_text, 100, "$A", 2 ** 30)
    text = program.call("text after the length of 2^30", field.get_text, 0, -1)
    check("an insert with a length of 2^30 adds its text once, at the end",
          text is not None and text[1] == "Zo\u00eb \U0001F3ADa$A", repr(text))
    # More than one insert may add is refused, the field as it was.
    answer = program.call("InsertText of a megabyte", field.insert_text, 0, "a" * (2 ** 20 + 1), -1)
    count = program.call("count after the megabyte", field.get_character_count)
    check("an insert beyond what one may add is refused",
          answer == ("answer", False) and count is not None and count[1] == 8, repr((answer, count)))
    program.call("CopyText(0, INT_MAX)", field.copy_text, 0, INT_MAX)
    for _ in range(2):
        program.call("PasteText(INT_MAX - 1)", field.paste_text, INT_MAX - 1)
    text = program.call("text after the pastes", field.get_text, 0, -1)
    check("pasting past the end pastes at the end", text is not None and text[1] == "Zo\u00eb \U0001F3ADa$A" * 3,
          repr(text))
    program.call("clear", field.set_text_contents, "")


def held(start, end, length):
    """A client's range held to the text: an end of -1 is the end, a range
    that ends before it starts is empty at its start."""
    if end == -1:
        end = length
    start = min(max(start, 0), length)
    return start, min(max(end, start), length)


def union(rects):
    rects = [r for r in rects if (r.width, r.height) != (0, 0)]
    if not rects:
        return (-1, -1, 0, 0)
    left, top = min(r.x for r in rects), min(r.y for r in rects)
    right, bottom = max(r.x + r.width for r in rects), max(r.y + r.height for r in rects)
    return (left, top, right - left, bottom - top)


def check_range_extents(program, window):
    """A range's rectangle is that of its characters, whatever range a client
    names; Qt 6.4's own loop over every offset up to INT_MAX never ended."""
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    for text in [" 5", "Anna \U0001F3AD Bar", ""]:
        if program.call("set %r" % text, field.set_text_contents, text) is None:
            return
        length = length_of(text)
        characters = []
        for i in range(length):
            rect = program.call("extents of character %d of %r" % (i, text), field.get_character_extents, i,
                                Atspi.CoordType.SCREEN)
            if rect is None:
                return
            characters.append(rect[1])
        bad = []
        for offset in offsets_for(length):
            for start, end in [(offset, INT_MAX), (0, offset), (INT_MIN, offset)]:
                case = "GetRangeExtents(%d, %d) of %r" % (start, end, text)
                answer = program.call(case, field.get_range_extents, start, end, Atspi.CoordType.SCREEN)
                if answer is None:
                    return
                first, last = held(start, end, length)
                rect = answer[1]
                got = (rect.x, rect.y, rect.width, rect.height)
                if answer[0] != "answer" or got != union(characters[first:last]):
                    bad.append("%s: %r, not %r" % (case, got, union(characters[first:last])))
        check("every range of %r answers its characters' rectangle" % text, not bad, "; ".join(bad[:3]))
    program.call("set", field.set_text_contents, "Anna")
    screen = program.call("extents on the screen", field.get_range_extents, 0, -1, Atspi.CoordType.SCREEN)
    inside = program.call("extents in the window", field.get_range_extents, 0, -1, Atspi.CoordType.WINDOW)
    frame = program.call("the window's extents", window.get_extents, Atspi.CoordType.SCREEN)
    check("a range in the window's coordinates is the screen's less the window's corner",
          None not in (screen, inside, frame) and (inside[1].x, inside[1].y) ==
          (screen[1].x - frame[1].x, screen[1].y - frame[1].y) and screen[1].width > 0,
          repr([answer and (answer[1].x, answer[1].y, answer[1].width) for answer in (screen, inside, frame)]))


def check_insert_lengths(program, window):
    """InsertText's length counts characters of the text sent: an emoji is
    never cut in half, a larger length adds nothing, -1 is the whole text."""
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    inserted = "\U0001F3AD Bar"
    length = length_of(inserted)
    for count in [-1, 0, 1, 2, length, length + 1, length + 2, 2 ** 30]:
        if program.call("set", field.set_text_contents, "Zo\u00eb") is None:
            return
        answer = program.call("InsertText(3, %r, %d)" % (inserted, count), field.insert_text, 3, inserted, count)
        text = program.call("text after InsertText(%d)" % count, field.get_text, 0, -1)
        expected = "Zo\u00eb" + (inserted if count < 0 else inserted[:count])
        check("InsertText of %r with length %d inserts %r" % (inserted, count, expected[3:]),
              answer is not None and answer == ("answer", True) and text is not None and text[1] == expected,
              repr((answer, text)))
    program.call("clear", field.set_text_contents, "")


def check_character_at_offset(program, window):
    """GetCharacterAtOffset answers the character itself, beyond Latin-1 and
    beyond UTF-16's single units too; nothing outside the text."""
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    text = "Zo\u00eb \U0001F3AD"
    if program.call("set %r" % text, field.set_text_contents, text) is None:
        return
    for offset in offsets_for(length_of(text)) + list(range(length_of(text))):
        expected = ord(text[offset]) if 0 <= offset < length_of(text) else 0
        answer = program.call("GetCharacterAtOffset(%d) of %r" % (offset, text), field.get_character_at_offset, offset)
        check("GetCharacterAtOffset(%d) of %r is U+%04X" % (offset, text, expected),
              answer == ("answer", expected), repr(answer))


def check_bounded_ranges(program, window):
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    program.call("set", field.set_text_contents, "Anna")
    answer = program.call("GetBoundedRanges", field.get_bounded_ranges, 0, 0, 10000, 10000,
                          Atspi.CoordType.SCREEN, Atspi.TextClipType.NONE, Atspi.TextClipType.NONE)
    check("GetBoundedRanges answers at once", answer is not None, repr(answer))


def check_table_outside(program, window):
    grid = find(window, Atspi.Role.TABLE)
    calls = [
        ("GetColumnExtentAt(18, 0)", grid.get_column_extent_at, 18, 0),
        ("GetRowExtentAt(0, -1)", grid.get_row_extent_at, 0, -1),
        ("GetRowColumnExtentsAtIndex(180)", grid.get_row_column_extents_at_index, 180),
        ("GetRowColumnExtentsAtIndex(-1)", grid.get_row_column_extents_at_index, -1),
        ("IsSelected(99, 99)", grid.is_selected, 99, 99),
        ("IsSelected(INT_MIN, INT_MAX)", grid.is_selected, INT_MIN, INT_MAX),
        ("GetIndexAt(18, 10)", grid.get_index_at, 18, 10),
        ("GetRowAtIndex(180)", grid.get_row_at_index, 180),
        ("GetColumnAtIndex(-1)", grid.get_column_at_index, -1),
        ("GetAccessibleAt(-1, 0)", grid.get_accessible_at, -1, 0),
        ("GetRowHeader(18)", grid.get_row_header, 18),
        ("GetColumnHeader(INT_MAX)", grid.get_column_header, INT_MAX),
        ("GetRowDescription(-1)", grid.get_row_description, -1),
        ("IsRowSelected(INT_MIN)", grid.is_row_selected, INT_MIN),
        ("IsColumnSelected(INT_MAX)", grid.is_column_selected, INT_MAX),
    ]
    for call in calls:
        answer = program.call(call[0], *call[1:])
        check(call[0] + " answers", answer is not None)
    inside = program.call("GetColumnExtentAt(17, 9)", grid.get_column_extent_at, 17, 9)
    check("a cell inside spans one column", inside is not None and inside[1] == 1, repr(inside))


def check_grid_entry(program, window):
    """Entering the grid, the reader's focus ends on the cursor's cell, not on
    the nameless table: Orca speaks the seat."""
    grid = find(window, Atspi.Role.TABLE)
    field = find(window, Atspi.Role.TEXT, "Platz:", parent="Kartenverkauf")
    focused = []

    def on_event(event):
        if event.detail1 and event.source is not None:
            focused.append((event.source.get_role(), event.source.get_name()))

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:focused")
    # Without a window manager the window is active only once it has the X focus.
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid)],
                             capture_output=True, text=True, timeout=10).stdout.split()
    if windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], timeout=10)
    pump(1.0)
    expected = (Atspi.Role.TABLE_CELL, "Reihe 1, Platz 1, frei")
    def key(name):
        return lambda: subprocess.run(["xdotool", "key", name], timeout=10)

    # How the grid is entered, after leaving it for its neighbour on that side.
    for how, leave, enter in [("by the reader", field.grab_focus, grid.grab_focus),
                              ("by Tab", key("shift+Tab"), key("Tab")),
                              ("by Shift+Tab", key("Tab"), key("shift+Tab")),
                              ("by Tab again", key("shift+Tab"), key("Tab"))]:
        program.call("focus on the grid", grid.grab_focus)
        program.call("leave the grid", leave)
        pump(0.5)
        del focused[:]
        program.call("enter the grid " + how, enter)
        end = time.monotonic() + 2
        while time.monotonic() < end:
            pump(0.05)
        check("entering the grid %s, the reader's focus ends on the cursor's seat" % how,
              bool(focused) and focused[-1] == expected, repr(focused))
    listener.deregister("object:state-changed:focused")


# AT-SPI's methods and their in-signatures, interface by interface (as
# at-spi2-core's own descriptions give them), and each interface's properties
# with whether a client may set them. Qt 6.4 answers a property's Get also as
# a method of its own ("GetName").
ATSPI_METHODS = {
    "org.a11y.atspi.Accessible": {
        "GetChildAtIndex": "i", "GetChildren": "", "GetIndexInParent": "", "GetRelationSet": "",
        "GetRole": "", "GetRoleName": "", "GetLocalizedRoleName": "", "GetState": "", "GetAttributes": "",
        "GetApplication": "", "GetInterfaces": "",
    },
    "org.a11y.atspi.Application": {
        "GetLocale": "u", "RegisterEventListener": "s", "DeregisterEventListener": "s",
        "GetApplicationBusAddress": "",
    },
    "org.a11y.atspi.Component": {
        "Contains": "iiu", "GetAccessibleAtPoint": "iiu", "GetExtents": "u", "GetPosition": "u", "GetSize": "",
        "GetLayer": "", "GetMDIZOrder": "", "GrabFocus": "", "GetAlpha": "", "SetExtents": "iiiiu",
        "SetPosition": "iiu", "SetSize": "ii", "ScrollTo": "u", "ScrollToPoint": "uii",
    },
    "org.a11y.atspi.Action": {
        "GetDescription": "i", "GetName": "i", "GetLocalizedName": "i", "GetKeyBinding": "i", "GetActions": "",
        "DoAction": "i",
    },
    "org.a11y.atspi.Text": {
        "GetStringAtOffset": "iu", "GetText": "ii", "SetCaretOffset": "i", "GetTextBeforeOffset": "iu",
        "GetTextAtOffset": "iu", "GetTextAfterOffset": "iu", "GetCharacterAtOffset": "i",
        "GetAttributeValue": "is", "GetAttributes": "i", "GetDefaultAttributes": "", "GetCharacterExtents": "iu",
        "GetOffsetAtPoint": "iiu", "GetNSelections": "", "GetSelection": "i", "AddSelection": "ii",
        "RemoveSelection": "i", "SetSelection": "iii", "GetRangeExtents": "iiu", "GetBoundedRanges": "iiiiuuu",
        "GetAttributeRun": "ib", "GetDefaultAttributeSet": "", "ScrollSubstringTo": "iiu",
        "ScrollSubstringToPoint": "iiuii",
    },
    "org.a11y.atspi.EditableText": {
        "SetTextContents": "s", "InsertText": "isi", "CopyText": "ii", "CutText": "ii", "DeleteText": "ii",
        "PasteText": "i",
    },
    "org.a11y.atspi.Table": {
        "GetAccessibleAt": "ii", "GetIndexAt": "ii", "GetRowAtIndex": "i", "GetColumnAtIndex": "i",
        "GetRowDescription": "i", "GetColumnDescription": "i", "GetRowExtentAt": "ii", "GetColumnExtentAt": "ii",
        "GetRowHeader": "i", "GetColumnHeader": "i", "GetSelectedRows": "", "GetSelectedColumns": "",
        "IsRowSelected": "i", "IsColumnSelected": "i", "IsSelected": "ii", "AddRowSelection": "i",
        "AddColumnSelection": "i", "RemoveRowSelection": "i", "RemoveColumnSelection": "i",
        "GetRowColumnExtentsAtIndex": "i",
    },
    "org.a11y.atspi.TableCell": {"GetRowColumnSpan": ""},
    "org.a11y.atspi.Selection": {
        "GetSelectedChild": "i", "SelectChild": "i", "DeselectSelectedChild": "i", "IsChildSelected": "i",
        "SelectAll": "", "ClearSelection": "", "DeselectChild": "i",
    },
    # Qt's adaptor lists a method for the value's property.
    "org.a11y.atspi.Value": {"SetCurrentValue": "d"},
}

ATSPI_PROPERTIES = {
    "org.a11y.atspi.Accessible": {"Name": False, "Description": False, "Parent": False, "ChildCount": False,
                                  "Locale": False, "AccessibleId": False},
    "org.a11y.atspi.Application": {"ToolkitName": False, "Version": False, "AtspiVersion": False, "Id": True},
    "org.a11y.atspi.Action": {"NActions": False},
    "org.a11y.atspi.Text": {"CharacterCount": False, "CaretOffset": False},
    "org.a11y.atspi.Table": {"NRows": False, "NColumns": False, "Caption": False, "Summary": False,
                             "NSelectedRows": False, "NSelectedColumns": False},
    "org.a11y.atspi.TableCell": {"ColumnSpan": False, "Position": False, "RowSpan": False, "Table": False},
    "org.a11y.atspi.Selection": {"NSelectedChildren": False},
    "org.a11y.atspi.Value": {"MinimumValue": False, "MaximumValue": False, "MinimumIncrement": False,
                             "CurrentValue": True},
}

PROPERTIES = "org.freedesktop.DBus.Properties"

# A value of each type, and the type that stands wrongly in its place.
SAMPLE = {"i": GLib.Variant("i", 0), "u": GLib.Variant("u", 0), "s": GLib.Variant("s", "x"),
          "b": GLib.Variant("b", False), "d": GLib.Variant("d", 0.0), "v": GLib.Variant("v", GLib.Variant("i", 0))}
WRONG = {"i": "s", "u": "s", "s": "i", "b": "s", "d": "s", "v": "i"}


def arguments(signature, values=None):
    """A message's arguments of these types: the sample of each, or the values given."""
    if values is None:
        values = [SAMPLE[t] for t in signature]
    return GLib.Variant.new_tuple(*values) if signature else None


def malformed(signature):
    """The forms of a call a method of this in-signature must refuse: no
    arguments, one too many, and wrongly typed ones (all, and the last)."""
    forms = []
    if signature:
        forms.append(("no arguments", ""))
    forms.append(("one argument too many", signature + "i"))
    if signature:
        forms.append(("wrongly typed", "".join(WRONG[t] for t in signature)))
    if len(signature) > 1:
        forms.append(("the last wrongly typed", signature[:-1] + WRONG[signature[-1]]))
    return forms


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def connection_of(bus, pid):
    """The program's own name on the accessibility bus."""
    def ask(method, parameters):
        return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                             parameters, None, Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)[0]
    for name in ask("ListNames", None):
        if name.startswith(":"):
            try:
                if ask("GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))) == pid:
                    return name
            except GLib.Error:
                pass  # a client that has just gone
    return None


def check_malformed_calls(program, window):
    """Every method of every interface, sent to each kind of object with no
    arguments, one too many and wrongly typed ones, is refused with the
    program alive; so is a well-formed call of an interface the object lacks.
    Qt 6.4's adaptor read the arguments it expected without looking."""
    bus = accessibility_bus()
    owner = connection_of(bus, program.process.pid)
    check("the program's connection on the accessibility bus", owner is not None)
    if owner is None:
        return
    grid = find(window, Atspi.Role.TABLE)
    field = find(window, Atspi.Role.TEXT, "Name:", parent="Kartenverkauf")
    label = find(window, Atspi.Role.LABEL, "")
    objects = [("window", window.path), ("field", field.path),
               ("button", find(window, Atspi.Role.PUSH_BUTTON, "Gesamteinnahmen anzeigen").path),
               ("label", label.path), ("grid", grid.path), ("cell", grid.get_accessible_at(0, 0).path),
               ("application", "/org/a11y/atspi/accessible/root")]

    def send(path, interface, method, signature, values=None):
        return bus.call_sync(owner, path, interface, method, arguments(signature, values), None,
                             Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)

    program.call("set the name", field.set_text_contents, "Anna")
    for kind, path in objects:
        answer = program.call("interfaces of the " + kind, send, path, "org.a11y.atspi.Accessible", "GetInterfaces", "")
        if answer is None or answer[0] != "answer":
            check("the %s names its interfaces" % kind, False, repr(answer))
            return
        interfaces = set(answer[1][0])
        for interface, methods in ATSPI_METHODS.items():
            properties = ATSPI_PROPERTIES.get(interface, {})
            calls = [(method, signature, form, sent) for method, signature in methods.items()
                     for form, sent in malformed(signature)]
            # Qt's adaptor answers a property's Get as a method, and Set reads a value.
            calls += [("Get" + name, "", form, sent) for name in properties for form, sent in malformed("")]
            calls += [("Set" + name, "v", "no value", "") for name, settable in properties.items() if settable]
            lacking = interface not in interfaces
            if lacking:
                calls = [(method, signature, "well-formed", signature) for method, signature in methods.items()]
            answered = []
            for method, signature, form, sent in calls:
                case = "%s.%s of the %s%s with %s" % (interface.split(".")[-1], method, kind,
                                                      " (which lacks it)" if lacking else "", form)
                result = program.call(case, send, path, interface, method, sent)
                if result is None:
                    return
                if result[0] == "answer" and form != "well-formed":
                    answered.append("%s %s" % (method, form))
            check("every malformed call of %s on the %s is refused" % (interface, kind), not answered,
                  "; ".join(answered[:5]))
        # The properties through org.freedesktop.DBus.Properties.
        answered = []
        for interface, properties in ATSPI_PROPERTIES.items():
            for name, settable in properties.items():
                for method, signature, values in [
                        ("Get", "", None), ("Get", "s", [GLib.Variant("s", interface)]),
                        ("Get", "ii", None), ("Get", "sss", [GLib.Variant("s", interface), GLib.Variant("s", name),
                                                             GLib.Variant("s", "x")]),
                        ("Set", "ss", [GLib.Variant("s", interface), GLib.Variant("s", name)]),
                        ("Set", "sss", [GLib.Variant("s", interface), GLib.Variant("s", name), GLib.Variant("s", "x")]),
                        ("Set", "", None)]:
                    case = "Properties.%s(%s) of %s.%s on the %s" % (method, signature, interface, name, kind)
                    result = program.call(case, send, path, PROPERTIES, method, signature, values)
                    if result is None:
                        return
                    if result[0] == "answer":
                        answered.append(case)
                if interface not in interfaces:
                    case = "Properties.Get of %s.%s on the %s, which lacks it" % (interface, name, kind)
                    if program.call(case, send, path, PROPERTIES, "Get", "ss",
                                    [GLib.Variant("s", interface), GLib.Variant("s", name)]) is None:
                        return
        for signature, values in [("", None), ("i", None), ("ss", None)]:
            case = "Properties.GetAll(%s) on the %s" % (signature, kind)
            result = program.call(case, send, path, PROPERTIES, "GetAll", signature, values)
            if result is None:
                return
            if result[0] == "answer":
                answered.append(case)
        check("every malformed property call on the %s is refused" % kind, not answered, "; ".join(answered[:5]))
        # What a client may rightly ask of any interface's properties it still gets an answer to.
        for interface in interfaces:
            result = program.call("Properties.GetAll(%s) on the %s" % (interface, kind), send, path, PROPERTIES,
                                  "GetAll", "s", [GLib.Variant("s", interface)])
            if result is None:
                return
        check("the %s still answers after the malformed calls" % kind, program.process.poll() is None,
              str(program.process.returncode))

    def well_formed(name, expected, *call):
        answer = program.call(name, send, *call)
        check(name + " still answers", answer is not None and answer[0] == "answer" and
              answer[1].unpack() == expected, repr(answer))

    well_formed("GetText(0, -1) of the field", ("Anna",), field.path, "org.a11y.atspi.Text", "GetText", "ii",
                [GLib.Variant("i", 0), GLib.Variant("i", -1)])
    well_formed("the grid's rows", (18,), grid.path, PROPERTIES, "Get", "ss",
                [GLib.Variant("s", "org.a11y.atspi.Table"), GLib.Variant("s", "NRows")])
    well_formed("the cell's name", ("Reihe 1, Platz 1, frei",), grid.get_accessible_at(0, 0).path, PROPERTIES, "Get",
                "ss", [GLib.Variant("s", "org.a11y.atspi.Accessible"), GLib.Variant("s", "Name")])
    well_formed("the toolkit's name", ("Qt",), "/org/a11y/atspi/accessible/root", PROPERTIES, "Get", "ss",
                [GLib.Variant("s", "org.a11y.atspi.Application"), GLib.Variant("s", "ToolkitName")])
    well_formed("the window's role", (int(Atspi.Role.FRAME),), window.path, "org.a11y.atspi.Accessible", "GetRole", "")
    well_formed("the grid's cell at (17, 9)", (1,), grid.path, "org.a11y.atspi.Table", "GetColumnExtentAt", "ii",
                [GLib.Variant("i", 17), GLib.Variant("i", 9)])
    # No malformed call pressed a button or changed a text.
    check("the takings label is as it was", label.get_name() == "", repr(label.get_name()))


def check_basics(program, window):
    check_window(window)
    check_grid(window)
    check_takings(window)
    check_field_text(window)


def run_program(path, groups):
    """Starts the program afresh for groups of checks, so that a crash or a
    freeze in one group leaves the others their own answers."""
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([path], env=environment)
    try:
        app = find_app(os.path.basename(path), process.pid)
        if app is None:
            check("program on the accessibility bus", False, "not found")
            return
        window = app.get_child_at_index(0)
        program = Program(process)
        for group in groups:
            group(program, window)
        check("the program still runs after " + ", ".join(group.__name__ for group in groups),
              process.poll() is None, str(process.returncode))
    finally:
        process.kill()
        process.wait()


def main():
    path = sys.argv[1]
    Atspi.set_timeout(CALL_TIMEOUT_MS, 10000)
    run_program(path, [check_basics])
    for group in [check_malformed_calls, check_grid_entry, check_table_outside, check_bounded_ranges, check_characters, check_pieces, check_edits,
                  check_range_extents, check_insert_lengths, check_character_at_offset, check_text_methods,
                  check_boundaries_everywhere]:
        run_program(path, [group])
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
