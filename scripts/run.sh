#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kulissenhof.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'TXT'
Kulissenhof is built (build/app/Kulissenhof) but there is no display to show it on.
Start this command from a desktop session, or log in with "ssh -X", or give it a
virtual display:  xvfb-run -a -s "-screen 0 1024x768x24" scripts/run.sh
TXT
    exit 1
fi
exec build/app/Kulissenhof
