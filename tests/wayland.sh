#!/usr/bin/env bash
# Runs a Qt Test suite once more on a real Wayland compositor: weston's
# headless backend in a private runtime folder, started and stopped here.
# Usage: wayland.sh SUITE [ARGUMENTS...]
set -euo pipefail
suite=$1
shift

runtime=$(mktemp -d)
chmod 0700 "$runtime"
socket=kulissenhof-$$
weston=
cleanup() {
    if [ -n "$weston" ]; then
        kill "$weston" 2>/dev/null || true
        wait "$weston" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --no-config \
    --socket="$socket" --log="$runtime/weston.log" &
weston=$!
for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not open its socket $runtime/$socket" >&2
    cat "$runtime/weston.log" >&2 || true
    exit 1
fi

# The headless backend has no seat, yet offers text input; Qt 6.4's Wayland
# input context then follows a null input device on the first key event.
# No input method runs here, so the suite does without one.
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QT_IM_MODULE=none \
    "$suite" "$@" || status=$?
if [ $status -ne 0 ]; then
    echo "--- weston log" >&2
    cat "$runtime/weston.log" >&2 || true
fi
exit $status
