#!/usr/bin/env bash
# The program's window on a Wayland compositor (run through wayland.sh): its
# app id, as sent to the compositor, is the name of its desktop entry, by which
# a desktop finds the name and icon to show for it.
# Usage: wayland.sh bash appid.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
program=$1
entry=$(basename "$2" .desktop)
[ -n "${WAYLAND_DISPLAY:-}" ] || { echo "appid.sh needs a Wayland compositor: wayland.sh bash $0 ..." >&2; exit 2; }

log=$(mktemp)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -f "$log"
}
trap cleanup EXIT

# libwayland writes every request the program sends.
WAYLAND_DEBUG=client "$program" 2>"$log" &
pid=$!
for _ in $(seq 200); do
    grep -q 'xdg_toplevel@[0-9]*\.set_app_id(' "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
ids=$(grep -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$log" | sed 's/.*set_app_id("\(.*\)")$/\1/' | sort -u || true)
if [ "$ids" != "$entry" ]; then
    echo "FAIL: the window's app id is \"${ids:-(none)}\", the desktop entry is $entry.desktop"
    echo "0 passed, 1 failed"
    exit 1
fi
echo "ok: app id $ids"
echo "1 passed, 0 failed"
