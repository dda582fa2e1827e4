#!/usr/bin/env bash
# Builds in release mode and measures Kulissenhof side by side with bare Qt:
# in-process timings (bench/bench.cpp), then whole processes under Xvfb: time
# from start to the mapped window and peak memory, against a bare Qt window
# program with the same widgets. Ratios, not times, are what to compare.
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
runs=${RUNS:-21}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d)"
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

median() { # FILE COLUMN
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
map_program=$(median "$work/program" 1) map_bare=$(median "$work/bare" 1)
rss_program=$(median "$work/program" 2) rss_bare=$(median "$work/bare" 2)
printf '%-44s %10s    %10s\n' "whole process, median of $runs" "Kulissenhof" "bare Qt"
printf '%-44s %10.1f ms %10.1f ms   ratio %.3f\n' "start to mapped window" "$map_program" "$map_bare" \
    "$(echo "$map_program / $map_bare" | bc -l)"
printf '%-44s %10d kB %10d kB   ratio %.3f\n' "peak memory" "$rss_program" "$rss_bare" \
    "$(echo "$rss_program / $rss_bare" | bc -l)"
if grep -q -v ' 0$' "$work/program"; then
    echo "Kulissenhof did not always end with exit code 0" >&2
    exit 1
fi
