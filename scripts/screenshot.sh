#!/usr/bin/env bash
# Builds Kulissenhof, starts it on a virtual X display, sells a few seats by
# typing and clicking like a cashier, and saves the window as docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh >/dev/null
out=${1:-docs/screenshot.png}
display=:$((90 + RANDOM % 9))

Xvfb "$display" -screen 0 640x560x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

build/app/Kulissenhof >/dev/null 2>&1 &
program=$!
for _ in $(seq 50); do
    window=$(xdotool search --name '^Kulissenhof$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
xdotool windowmove "$window" 20 20
sleep 0.3

at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
field() { at "$1" "$2"; xdotool key ctrl+a type --delay 20 "$3"; }
sell() {
    field 341 64 "$1"
    field 341 89 "$2"
    field 336 137 "$3"
    at 332 166
    sleep 0.4
    xdotool key Return   # closes the price message
    sleep 0.2
}

sell 3 4 "Jürgen Groß"
sell 3 5 "Anna Weber"
sell 8 7 "Bernd Kühn"
sell 12 1 "Clara Nowak"
sell 16 9 "Dora Lind"
at 332 439     # Gesamteinnahmen anzeigen
sleep 0.2
field 341 223 "8"     # cancellation fields, left filled in
field 341 248 "7"
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "saved $out"
