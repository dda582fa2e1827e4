#!/usr/bin/env bash
# The program where the environment names no session bus (a plain X session, a
# terminal over ssh -X): it must not start one that outlives it, as libdbus's
# autolaunch would (dbus-launch and dbus-daemon left running, a file under
# ~/.dbus), and it uses a bus that is there: the user's bus in
# $XDG_RUNTIME_DIR, or the one dbus-launch started for this display before.
# Each start gets a HOME of its own, which every process it starts inherits:
# that is how the test finds what was left behind.
# Usage: nobus.sh PROGRAM WMDELETE, on an X display of its own (tests/xvfb.sh).
set -euo pipefail
program=$(realpath "$1")
wmdelete=$2
[ -n "${DISPLAY:-}" ] || { echo "nobus.sh needs an X display: bash tests/xvfb.sh 1024x768x24 bash $0 ..." >&2; exit 2; }
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
work=$(mktemp -d)

# The processes whose environment holds HOME=$1.
started_with_home() {
    local environ
    for environ in /proc/[0-9]*/environ; do
        if grep -qzxF "HOME=$1" "$environ" 2>/dev/null; then
            environ=${environ#/proc/}
            echo "${environ%/environ}"
        fi
    done
}
cleanup() {
    local home pid
    for home in "$work"/*/home; do
        for pid in $(started_with_home "$home"); do kill "$pid" 2>/dev/null || true; done
    done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
fail() { echo "FAIL: $name: $1"; failed=$((failed + 1)); }

# The pids of the connections on the bus at address $1.
bus_clients() {
    local name
    for name in $(dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                      org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
        dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '/uint32/ {print $2}'
    done
}

# Starts the program in the scenario's HOME and runtime folder, closes it as a
# window manager would; expect_bus names the bus it must be on meanwhile.
run() {
    local home=$1 runtime=$2 expect_bus=$3 rc=0
    HOME=$home XDG_RUNTIME_DIR=$runtime "$program" 2>"$work/stderr" &
    local pid=$! window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name '^Kulissenhof$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.05
    done
    if [ -z "$window" ]; then
        fail "no window"
        kill -9 "$pid"; wait "$pid" || true
        return
    fi
    if [ -n "$expect_bus" ]; then
        local on=no
        for _ in $(seq 40); do
            if bus_clients "$expect_bus" | grep -qx "$pid"; then on=yes; break; fi
            sleep 0.05
        done
        [ "$on" = yes ] || fail "not on the bus that is there"
    fi
    "$wmdelete" "$window"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "still running 5 s after the close request"
        kill -9 "$pid"
    fi
    wait "$pid" || rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

scenario() { # NAME, what is there: none, user (a bus in XDG_RUNTIME_DIR), launched (dbus-launch's)
    name=$1
    local there=$2 failures=$failed bus= daemon=
    local home="$work/$there/home" runtime="$work/$there/runtime"
    mkdir -p "$home" "$runtime"
    chmod 0700 "$runtime"
    case $there in
        user)
            bus="unix:path=$runtime/bus"
            HOME=$home dbus-daemon --session --address="$bus" --fork --print-pid >"$work/daemon"
            daemon=$(cat "$work/daemon")
            ;;
        launched)
            # As a program before it would have started one, as the only process left of it.
            eval "$(HOME=$home dbus-launch --sh-syntax --autolaunch="$(cat /var/lib/dbus/machine-id 2>/dev/null ||
                cat /etc/machine-id)" --close-stderr)"
            bus=$DBUS_SESSION_BUS_ADDRESS
            daemon=$DBUS_SESSION_BUS_PID
            unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
            ;;
    esac
    local before
    before=$(started_with_home "$home" | sort)
    find "$home" -mindepth 1 | sort >"$work/files-before"
    run "$home" "$runtime" "$bus"
    local after left
    after=$(started_with_home "$home" | sort)
    left=$(comm -13 <(echo "$before") <(echo "$after") | grep . || true)
    if [ -n "$left" ]; then
        fail "left running: $(for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo -n '; '; done)"
    fi
    find "$home" -mindepth 1 | sort >"$work/files-after"
    if ! cmp -s "$work/files-before" "$work/files-after"; then
        fail "wrote into HOME: $(comm -13 "$work/files-before" "$work/files-after" | tr '\n' ' ')"
    fi
    if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; fi
    echo "$name: $([ "$failed" -eq "$failures" ] && echo passed || echo failed)"
    if [ "$failed" -ne "$failures" ] && [ -s "$work/stderr" ]; then sed 's/^/    stderr: /' "$work/stderr"; fi
    [ "$failed" -eq "$failures" ] && passed=$((passed + 1))
    return 0
}

scenario "no bus at all" none
scenario "the user's bus" user
scenario "a bus dbus-launch started before" launched

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
