#!/usr/bin/env bash
# Runs the AT-SPI client against PROGRAM on a private session bus (which
# starts its own accessibility bus and registry) and an X server of its own.
# Usage: atspi.sh PROGRAM
set -euo pipefail
here=$(dirname "$(realpath "$0")")
program=$(realpath "$1")
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
# Debian's own interpreter: the AT-SPI bindings are installed for it, not for one found first on PATH.
dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" \
    /usr/bin/python3 "$here/atspi_client.py" "$program" 2> >(grep -v 'fd limit' >&2)
