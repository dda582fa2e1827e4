#!/usr/bin/env bash
# The built program on a real X server: it maps a window titled "Kulissenhof"
# of the stored size, and a close request from the window manager protocol ends
# it with exit code 0 within a second, also while the question of
# "neue Vorstellung" is open.
#
# On a loaded machine Qt's X connection now and then leaves a message from
# another client unread until the next one arrives. So the request is repeated
# every 250 ms, as a cashier clicks the close box again, and the second counts
# from the first request.
set -euo pipefail
program=$1
wmdelete=$2
work=$(mktemp -d)
xvfb=
cleanup() {
    pkill -P $$ Kulissenhof 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")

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
    local pid=$!
    local window
    if ! window=$(find_window Kulissenhof); then
        fail "$name: no window titled Kulissenhof"
        kill "$pid"; return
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

    local start end rc=0 requests=0
    start=$(date +%s%N)
    for tick in $(seq 0 199); do
        kill -0 "$pid" 2>/dev/null || break
        if [ $((tick % 25)) -eq 0 ] && [ "$tick" -lt 100 ]; then
            "$wmdelete" "$window" 2>/dev/null || true
            requests=$((requests + 1))
        fi
        sleep 0.01
    done
    end=$(date +%s%N)
    if kill -0 "$pid" 2>/dev/null; then
        fail "$name: still running 2 s after the close request"
        kill -9 "$pid"
    fi
    wait "$pid" || rc=$?
    local ms=$(((end - start) / 1000000))
    [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
    [ "$ms" -le 1000 ] || fail "$name: took $ms ms to end"
    echo "$name: ended with exit code $rc after $ms ms ($requests close request(s))"
    [ "$failed" -eq "$failures" ] && passed=$((passed + 1))
    return 0
}

scenario "close" no
scenario "close while the question is open" yes

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
