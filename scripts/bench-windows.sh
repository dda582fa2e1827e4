#!/usr/bin/env bash
# Start-up of Kulissenhof.exe under Wine against a bare Win32 program that makes
# the same window in code (bench/windows/bare_window.cpp): time from start to
# the mapped window and peak memory, medians of interleaved runs
# (scripts/wine-bench.sh). A ratio below 1 means Kulissenhof is faster.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
build=${BUILD_DIR:-build-windows}
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d), $(wine --version)"
echo "Kulissenhof.exe: $(stat -c %s "$build/Kulissenhof.exe") bytes"
RUNS=${RUNS:-21} bash scripts/wine-bench.sh "$build/bench/wine" "$build/Kulissenhof.exe" "$build/bench/bare_window_win32.exe"
