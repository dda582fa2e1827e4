#!/usr/bin/env bash
# Builds the Windows program, starts it under a private Wine on a virtual X
# display, sells a few seats through its window (tests/windows/vorfuehrung.cpp)
# and saves the window, frame and all, as docs/screenshot-windows.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
build=${BUILD_DIR:-build-windows}
out=${1:-docs/screenshot-windows.png}
dir=$build/screenshot-wine
bash scripts/wine-env.sh up "$dir"
trap 'bash scripts/wine-env.sh down "$dir"' EXIT
eval "$(bash scripts/wine-env.sh env "$dir")" 2>/dev/null

bash scripts/wine-env.sh exec "$dir" "$build/Kulissenhof.exe" >/dev/null 2>&1 &
program=$!
bash scripts/wine-env.sh exec "$dir" "$build/tests/windows/vorfuehrung.exe"
window=$(xdotool search --onlyvisible --name '^Kulissenhof$' | head -n 1)
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "saved $out"
bash scripts/wine-env.sh exec "$dir" "$build/tests/windows/vorfuehrung.exe" schliessen
wait "$program"
