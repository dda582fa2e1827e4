#!/usr/bin/env bash
# Runs COMMAND as on a desktop with a screen reader: a private session bus
# (which starts its own accessibility bus and registry), an X server of its
# own, and Qt's accessibility bridge on.
# Usage: atspi.sh COMMAND [ARGUMENT...]
set -euo pipefail
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Qt's bridge waits for the accessibility bus to appear and never asks for it to be started.
dbus-run-session -- bash "$(dirname "$0")/../xvfb.sh" 1024x768x24 sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
    exec "$@"' atspi.sh "$@" 2> >(grep -v 'fd limit' >&2)
