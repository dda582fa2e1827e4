#!/usr/bin/env bash
# Starts a Windows program under the private Wine of DIR (scripts/wine-env.sh),
# waits for its window with the given title and saves that window as a PNG,
# frame and caption included (without a window manager Wine draws them itself).
# Sets the Wine up and takes it down again unless DIR already has one running.
#
#   wine-screenshot.sh DIR PROGRAM.exe TITLE-REGEX OUT.png
set -euo pipefail

if [ $# -ne 4 ]; then
    sed -n '7s/^#   //p' "$0" >&2
    exit 2
fi
dir=$1 program=$2 title=$3 out=$4
env_script=$(dirname "$0")/wine-env.sh

own_wine=false
if [ ! -f "$dir/wine.env" ]; then
    "$env_script" up "$dir"
    own_wine=true
fi
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then
        pkill -P "$program_pid" 2>/dev/null || true
        kill "$program_pid" 2>/dev/null || true
    fi
    if $own_wine; then "$env_script" down "$dir"; fi
}
trap cleanup EXIT

eval "$("$env_script" env "$dir")"
"$env_script" exec "$dir" "$program" >/dev/null 2>&1 &
program_pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "wine-screenshot.sh: no window titled $title appeared" >&2
    exit 1
fi
sleep 0.5 # first paint
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "saved $out"

# Closed as a user would, so the program ends by itself.
xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
