#!/usr/bin/env bash
# Runs COMMAND on an X server of its own (Xvfb), which picks a free display
# itself (-displayfd): xvfb-run -a looks for a free number before its server
# takes it, so two tests started at once could end up on the same display.
# Usage: xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -euo pipefail
if [ $# -lt 2 ]; then
    sed -n '5s/^# //p' "$0" >&2
    exit 2
fi
screen=$1
shift

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
# The number comes once the server takes connections.
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "xvfb.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
status=0
DISPLAY=:$(head -n 1 "$work/display") "$@" || status=$?
exit $status
