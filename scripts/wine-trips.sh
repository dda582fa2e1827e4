#!/usr/bin/env bash
# Counts the trips to the Wine server that Kulissenhof.exe and the bare Win32
# program make for each step of bench/windows/clickwatch.cpp (start, each
# command, each box answered, the close): a measure of the Windows build that
# a loaded machine does not blur, as it does the times. Under Wine most of a
# box's or a window's time is spent in those trips.
#
#   wine-trips.sh [ROUNDS]     3 rounds by default, the first of them not counted
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
build=${BUILD_DIR:-build-windows}
rounds=${1:-3}
wine=$build/bench/trips
log=$wine/requests.log
bash scripts/wine-env.sh up "$wine" >/dev/null
trap 'bash scripts/wine-env.sh down "$wine" >/dev/null' EXIT
(
    eval "$(bash scripts/wine-env.sh env "$wine")"
    # The prefix's server again, this time writing every request down; the
    # old one must be gone first, or the new one leaves at once.
    wineserver -k
    while pgrep -u "$(id -u)" -f "^wineserver -p" >/dev/null && [ -d "$WINEPREFIX" ]; do sleep 0.2; done
    sleep 1
    wineserver -f -d1 2>"$log" &
    sleep 1
    wine "$build/bench/clickwatch.exe" "$((rounds - 1))" "$build/Kulissenhof.exe" \
        "$build/bench/bare_window_win32.exe" >/dev/null 2>&1
    wineserver -k
    wait
)
grep -q 'new_process(' "$log" || { echo "wine-trips.sh: the server wrote no requests to $log" >&2; exit 1; }
python3 bench/windows/trips.py "$log" Kulissenhof.exe bare_window_win32.exe
