#!/usr/bin/env bash
# Compares two Windows programs under the private Wine of DIR: time from start
# to the first mapped window, private memory at idle, time from a close request
# as a window manager sends it to the end of the process, and peak memory;
# medians of interleaved runs with the spread of the pair ratios (bench/startwatch).
# Sets the Wine up and takes it down again unless DIR already has one running.
#
#   wine-bench.sh DIR A.exe B.exe     RUNS=21 by default; STARTWATCH=path of a built startwatch
set -euo pipefail

if [ $# -ne 3 ]; then
    sed -n '7s/^#   //p' "$0" >&2
    exit 2
fi
dir=$1 a=$2 b=$3
runs=${RUNS:-21}
here=$(cd "$(dirname "$0")" && pwd)
env_script=$here/wine-env.sh

own_wine=false
if [ ! -f "$dir/wine.env" ]; then
    "$env_script" up "$dir"
    own_wine=true
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; if $own_wine; then "$env_script" down "$dir"; fi' EXIT

startwatch=${STARTWATCH:-}
if [ -z "$startwatch" ]; then
    startwatch=$work/startwatch
    c++ -O2 -std=c++20 -I"$here/../x11" -o "$startwatch" "$here/../bench/startwatch.cpp" "$here/../x11/xclient.cpp" -lxcb
fi

eval "$("$env_script" env "$dir")"
# The first start of each pays for reading it from disk; neither is counted.
"$startwatch" wine "$a" >/dev/null 2>&1
"$startwatch" wine "$b" >/dev/null 2>&1
for _ in $(seq "$runs"); do
    "$startwatch" wine "$a" 2>/dev/null >>"$work/a"
    "$startwatch" wine "$b" 2>/dev/null >>"$work/b"
done

. "$here/ratios.sh"
printf '%-34s %14s %14s\n' "under Wine, median of $runs" "$(basename "$a")" "$(basename "$b")"
startwatch_rows "$work/a" "$work/b" 34 11
if grep -q -v ' 0$' "$work/a" "$work/b"; then
    echo "a program did not always end with exit code 0" >&2
    exit 1
fi
