#!/usr/bin/env bash
# Kulissenhof.exe under Wine against a bare Win32 program that makes the same
# window in code and does the commands' visible work with the plain calls
# (bench/windows/bare_window.cpp), in interleaved pairs, medians with the spread
# of the pair ratios: each command from the click to its box fully painted,
# start to the window fully painted and closing (bench/windows/clickwatch.cpp);
# start to the mapped window, private memory at idle, closing as a window
# manager asks and peak memory (scripts/wine-bench.sh). A ratio below 1 means
# Kulissenhof is faster.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
# A file just written stays dirty in the page cache for half a minute, and its
# mapped pages count as the process's private memory until they are written.
sync
build=${BUILD_DIR:-build-windows}
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d), $(wine --version)"
echo "Kulissenhof.exe: $(stat -c %s "$build/Kulissenhof.exe") bytes"
echo "Load: $(uptime | sed 's/.*load average: //')"
runs=${RUNS:-31}
# A whole process's start and close cost little and vary much: more pairs, as on Linux.
whole_runs=${WHOLE_RUNS:-61}
wine=$build/bench/wine
own_wine=false
if [ ! -f "$wine/wine.env" ]; then
    bash scripts/wine-env.sh up "$wine"
    own_wine=true
fi
trap 'if $own_wine; then bash scripts/wine-env.sh down "$wine"; fi' EXIT
echo
(
    eval "$(bash scripts/wine-env.sh env "$wine")"
    wine "$build/bench/clickwatch.exe" "$runs" "$build/Kulissenhof.exe" "$build/bench/bare_window_win32.exe" 2>/dev/null
) | tr -d '\r' | sed '1s/ A / Kulissenhof.exe /; 1s/ B$/ bare Win32/'
echo
RUNS=$whole_runs bash scripts/wine-bench.sh "$wine" "$build/Kulissenhof.exe" "$build/bench/bare_window_win32.exe"
echo "Load: $(uptime | sed 's/.*load average: //')"
