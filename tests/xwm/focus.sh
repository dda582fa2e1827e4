#!/usr/bin/env bash
# The program as its own process under a real window manager (xfwm4) with real
# key events: while the question of "neue Vorstellung" is open, every box that
# closes gives the keyboard back to the main window's control that had it, so
# the next Enter goes there and never answers the question.
# Usage: focus.sh PROGRAM, on an X display of its own
# (CTest starts it under tests/xvfb.sh).
set -euo pipefail
program=$1
[ -n "${DISPLAY:-}" ] || { echo "focus.sh needs an X display: bash tests/xvfb.sh 1024x768x24 bash $0 ..." >&2; exit 2; }
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# xfwm4 keeps its settings in xfconfd, which it reaches over a session bus.
if [ -z "${FOCUS_SESSION_BUS:-}" ]; then
    export FOCUS_SESSION_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
fi
export NO_AT_BRIDGE=1

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }

# Polls COMMAND for up to five seconds.
until_true() {
    for _ in $(seq 100); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}
active() { xdotool getactivewindow 2>/dev/null || true; }
is_active() { [ "$(active)" = "$1" ]; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_of() { # NAME: prints the id once a window of that name is mapped
    local id
    for _ in $(seq 100); do
        id=$(visible "$1")
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.05
    done
    return 1
}
box_active() { local id; id=$(active); [ -n "$id" ] && [ "$id" != "$main" ] && [ "$id" != "$question" ]; }
# The text of the focused field, through its own copy command, into $text:
# tells which field has the keyboard.
read_focused_text() {
    # Owns the clipboard, empty, until the field takes it over.
    xclip -quiet -selection clipboard -i /dev/null >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.1
    xdotool key ctrl+a ctrl+c End
    sleep 0.1
    text=$(xclip -selection clipboard -o 2>/dev/null) || text=
}

xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
pids+=($!)
until_true wm_running || { echo "FAIL: xfwm4 did not start"; cat "$work/wm.log"; exit 1; }

"$program" 2>"$work/program.log" &
pids+=($!)
main=$(window_of Kulissenhof) || { echo "FAIL: no window titled Kulissenhof"; exit 1; }
question=
xdotool windowactivate --sync "$main" 2>/dev/null || true
until_true is_active "$main" || fail "the main window does not become active"

# Row 3, seat 4 in "Kartenverkauf" (the grid has the focus first), then Tab
# to "neue Vorstellung" and Enter: the question opens and takes the focus.
xdotool key Tab Tab 3 Tab 4 Tab Tab Return
if question=$(window_of Frage) && until_true is_active "$question"; then
    passed=$((passed + 1))
else
    fail "the question did not open with the focus"
fi
# Alt+Tab back to the main window, whose focus is still on "neue Vorstellung".
xdotool key alt+Tab
until_true is_active "$main" || fail "Alt+Tab does not bring back the main window"

# Keys in the main window | the text of the field that has the keyboard once
# the box they open is closed with Enter. The focus must be back in the main
# window's "Platz:" with the question still open: the later rows type into that
# field, and one more Enter there must not answer the question.
steps=(
    "shift+Tab shift+Tab Return|4"
    "Return|4"
    "0 Return|40"
    "x Return|40x"
)
for step in "${steps[@]}"; do
    keys=${step%%|*}
    expected=${step#*|}
    if [ "$failed" -ne 0 ]; then
        echo "SKIP: $keys (after a failure)"
        continue
    fi
    # shellcheck disable=SC2086
    xdotool key $keys
    if ! until_true box_active; then
        fail "$keys: no box opened; active: \"$(xdotool getactivewindow getwindowname 2>/dev/null)\", question open: $([ -n "$(visible Frage)" ] && echo yes || echo no)"
        continue
    fi
    xdotool key Return
    if ! until_true is_active "$main"; then
        fail "$keys: after the box the active window is \"$(xdotool getactivewindow getwindowname 2>/dev/null)\", not the main window"
        continue
    fi
    if [ -z "$(visible Frage)" ]; then
        fail "$keys: the question was answered"
        continue
    fi
    read_focused_text
    if [ "$text" != "$expected" ]; then
        fail "$keys: the focused control holds \"$text\", not \"$expected\" as \"Platz:\" does"
        continue
    fi
    echo "ok: $keys, then back in \"Platz:\" ($expected) of the main window"
    passed=$((passed + 1))
done

# "neue Vorstellung" again brings the open question to the front, and Escape
# answers it with "Nein": the main window has the keyboard again.
if [ "$failed" -eq 0 ]; then
    xdotool key Tab Tab Return
    if ! until_true is_active "$question"; then
        fail "\"neue Vorstellung\" again does not bring the question to the front"
    else
        xdotool key Escape
        if until_true is_active "$main" && [ -z "$(visible Frage)" ]; then
            echo "ok: the question in front again, then answered with Escape"
            passed=$((passed + 1))
        else
            fail "after Escape on the question the active window is \"$(xdotool getactivewindow getwindowname 2>/dev/null)\""
        fi
    fi
fi

if [ "$failed" -ne 0 ] && [ -s "$work/program.log" ]; then
    sed 's/^/    program: /' "$work/program.log"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
