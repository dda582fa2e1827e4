#!/usr/bin/env bash
# Builds in release mode and measures Kulissenhof side by side with bare Qt:
# in-process timings (bench/bench.cpp: each command's box against a bare
# QMessageBox with the same text), then whole processes under Xvfb: time from
# start to the mapped window, private memory at idle, time from a close request
# to the end of the process and peak memory, against a bare Qt window program
# with the same widgets. Interleaved pairs; medians with the spread of the pair
# ratios. Ratios, not times, are what to compare.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build-release
# With the flags of the package (scripts/release.sh), the bare references too.
source scripts/deb-buildflags.sh
deb_buildflags "$PWD"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKULISSENHOF_BENCH=ON \
    -DCMAKE_CXX_FLAGS="$deb_cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$deb_ldflags" >/dev/null
cmake --build "$build" >/dev/null
# A freshly written file's pages stay dirty in the page cache until written
# back, and smaps counts them as the mapping process's Private_Dirty: the larger
# program would seem to use more memory just for having been linked later.
sync "$build/app/Kulissenhof" "$build/bench/bare_window"
runs=${RUNS:-61}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d)"
echo "Load: $(uptime | sed 's/.*load average: //')"
echo
QT_QPA_PLATFORM=offscreen "$build/bench/kulissenhof_bench" 2> >(grep -v -E 'propagateSizeHints|XDG_RUNTIME_DIR' >&2)
echo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Interleaved on one X server of its own.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" bash -ec '
    for _ in $(seq "$1"); do
        "$2/bench/startwatch" "$2/app/Kulissenhof" >>"$3/program"
        "$2/bench/startwatch" "$2/bench/bare_window" >>"$3/bare"
    done' _ "$runs" "$build" "$work"

. scripts/ratios.sh
printf '%-44s %10s    %10s\n' "whole process, median of $runs" "Kulissenhof" "bare Qt"
startwatch_rows "$work/program" "$work/bare" 44 10
echo "Load: $(uptime | sed 's/.*load average: //')"
if grep -q -v ' 0$' "$work/program" "$work/bare"; then
    echo "Kulissenhof did not always end with exit code 0" >&2
    exit 1
fi
