#!/usr/bin/env bash
# Builds in release mode and measures Kulissenhof side by side with bare Qt:
# in-process timings (bench/bench.cpp), then whole processes under Xvfb: time
# from start to the mapped window and peak memory, against a bare Qt window
# program with the same widgets. Ratios, not times, are what to compare.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" >/dev/null
runs=${RUNS:-21}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d)"
echo
QT_QPA_PLATFORM=offscreen "$build/bench/kulissenhof_bench" 2> >(grep -v -E 'propagateSizeHints|XDG_RUNTIME_DIR' >&2)
echo

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")

for _ in $(seq "$runs"); do
    "$build/bench/startwatch" "$build/app/Kulissenhof" 2>/dev/null >>"$work/program"
    "$build/bench/startwatch" "$build/bench/bare_window" 2>/dev/null >>"$work/bare"
done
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
