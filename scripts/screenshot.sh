#!/usr/bin/env bash
# Builds Kulissenhof, starts it on a virtual X display, sells a few seats by
# typing and clicking like a cashier, and saves the window: without arguments
# as docs/screenshot.png and, in a dark colour scheme (the Adwaita-Dark
# style), as docs/screenshot-dark.png.  Usage: screenshot.sh [OUT [light|dark]]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    bash "$0" docs/screenshot.png light
    exec bash "$0" docs/screenshot-dark.png dark
fi
out=$1
scheme=${2:-light}
# Built first, then the rest again on an X server of its own.
if [ -z "${KULISSENHOF_SCREENSHOT_X:-}" ]; then
    bash scripts/build.sh >/dev/null
    KULISSENHOF_SCREENSHOT_X=1 exec xvfb-run -a -s "-screen 0 640x560x24" bash scripts/screenshot.sh "$out" "$scheme"
fi
export QT_QPA_PLATFORM=xcb
if [ "$scheme" = dark ]; then
    export QT_STYLE_OVERRIDE=Adwaita-Dark
fi

build/app/Kulissenhof >/dev/null 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
window=
for _ in $(seq 50); do
    window=$(xdotool search --name '^Kulissenhof$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window titled Kulissenhof appeared" >&2; exit 1; }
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
