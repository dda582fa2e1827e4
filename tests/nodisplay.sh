#!/usr/bin/env bash
# The program started where it has no display to show its window on: it says
# so in one line on stderr and ends with exit code 1, without aborting and
# without leaving a core file behind.
# Usage: nodisplay.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
fail() { echo "FAIL: $name: $1"; failed=$((failed + 1)); }

scenario() { # NAME, then the environment changes for env(1)
    name=$1
    local rc=0 failures=$failed
    shift
    local dir="$work/$name"
    mkdir -p "$dir" "$work/$name-runtime"
    chmod 0700 "$work/$name-runtime"
    # Cores allowed, so that an abort would show as a core file in the folder. An
    # empty runtime folder, so that a desktop's default Wayland socket is not found.
    (cd "$dir" && ulimit -S -c unlimited 2>/dev/null
     exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
         XDG_RUNTIME_DIR="$work/$name-runtime" "$program") >/dev/null 2>"$work/stderr" &
    local pid=$!
    for _ in $(seq 400); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "still running after 20 s"
        kill -9 "$pid"
    fi
    wait "$pid" || rc=$?
    local last
    last=$(tail -n 1 "$work/stderr")
    [ "$rc" -eq 1 ] || fail "exit code $rc, not 1"
    if compgen -G "$dir/core*" >/dev/null; then fail "left a core file"; fi
    if grep -q 'Reinstalling the application' "$work/stderr"; then fail "stderr suggests reinstalling the application"; fi
    [ -n "$last" ] || fail "the last line on stderr is empty"
    echo "$name: exit code $rc, last line on stderr: ${last:-(none)}"
    if [ "$failed" -ne "$failures" ]; then sed 's/^/    stderr: /' "$work/stderr"; fi
    [ "$failed" -eq "$failures" ] && passed=$((passed + 1))
    return 0
}

scenario "display-not-there" DISPLAY=:987
scenario "no-display-at-all" -u DISPLAY

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
