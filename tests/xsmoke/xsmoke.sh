#!/usr/bin/env bash
# The built program on a real X server: it maps a window titled "Kulissenhof"
# of the stored size, and one close request from the window manager protocol
# ends it with exit code 0 within a second, also while the question of
# "neue Vorstellung" is open. wmdelete returns only once the server has taken
# the request, so one is enough: a request that goes astray is a fault.
# Usage: xsmoke.sh PROGRAM WMDELETE, on an X display of its own
# (CTest starts it under tests/xvfb.sh).
set -euo pipefail
program=$1
wmdelete=$2
[ -n "${DISPLAY:-}" ] || { echo "xsmoke.sh needs an X display: bash tests/xvfb.sh 1024x768x24 bash $0 ..." >&2; exit 2; }
# The X platform of Qt, also when started from a Wayland session.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }

find_window() { # NAME
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.05
    done
    return 1
}

scenario() { # NAME, whether to open the question first
    local name=$1 question=$2 failures=$failed
    "$program" 2>"$work/program.log" &
    pid=$!
    local window
    if ! window=$(find_window Kulissenhof); then
        fail "$name: no window titled Kulissenhof"
        kill -9 "$pid"; wait "$pid" || true; pid=
        return 0
    fi
    local info
    info=$(xwininfo -id "$window")
    grep -q 'Width: 413' <<<"$info" && grep -q 'Height: 485' <<<"$info" \
        || fail "$name: the window is not 413 x 485: $(grep -E 'Width|Height' <<<"$info" | tr -s ' ' | tr '\n' ' ')"
    grep -q 'Map State: IsViewable' <<<"$info" || fail "$name: the window is not mapped"

    if [ "$question" = yes ]; then
        xdotool mousemove --window "$window" 332 20 click 1
        find_window Frage >/dev/null || fail "$name: the question did not appear"
    fi

    local start end rc=0
    start=$(date +%s%N)
    "$wmdelete" "$window" || fail "$name: the close request could not be sent"
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    end=$(date +%s%N)
    if kill -0 "$pid" 2>/dev/null; then
        fail "$name: still running 2 s after the close request"
        kill -9 "$pid"
    fi
    wait "$pid" || rc=$?
    pid=
    local ms=$(((end - start) / 1000000))
    [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
    [ "$ms" -le 1000 ] || fail "$name: took $ms ms to end"
    echo "$name: ended with exit code $rc after $ms ms"
    if [ "$failed" -ne "$failures" ] && [ -s "$work/program.log" ]; then
        sed 's/^/    program: /' "$work/program.log"
    fi
    [ "$failed" -eq "$failures" ] && passed=$((passed + 1))
    return 0
}

scenario "close" no
scenario "close while the question is open" yes

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
