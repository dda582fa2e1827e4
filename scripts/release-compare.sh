#!/usr/bin/env bash
# Compares a rebuilt release with a given one: every file that the given
# SHA256SUMS lists (and signed/SHA256SUMS, if there is one) must have the same
# sum in the rebuilt folder. Where one differs, the tool versions of the two
# .buildinfo files are set side by side: those that differ are named.
#
#   release-compare.sh GIVEN_DIR REBUILT_DIR
set -euo pipefail
export LC_ALL=C
if [ $# -ne 2 ]; then
    sed -n '7s/^#   //p' "$0" >&2
    exit 2
fi
given=$1
rebuilt=$2

differs=0
compare_sums() { # SUBFOLDER
    local sums=$given/$1SHA256SUMS sum name actual
    [ -f "$sums" ] || return 0
    while read -r sum name; do
        name=${name#\*}
        if [ ! -f "$rebuilt/$1$name" ]; then
            echo "release: $1$name was not made here"
            differs=1
            continue
        fi
        actual=$(sha256sum "$rebuilt/$1$name" | cut -d' ' -f1)
        if [ "$actual" = "$sum" ]; then
            echo "release: $1$name the same ($sum)"
        else
            echo "release: $1$name differs: $sum given, $actual rebuilt"
            differs=1
        fi
    done <"$sums"
}
compare_sums ""
compare_sums "signed/"
if [ $differs -eq 0 ]; then
    echo "release: every file as the given SHA256SUMS says"
    exit 0
fi

versions() { # BUILDINFO: "name version" a line from its Installed-Build-Depends
    sed -n '/^Installed-Build-Depends:/,/^[^ ]/{s/^ \([^ ]*\) (\(.*\)),\{0,1\}$/\1 \2/p}' "$1" | sed 's/^\([^ ]*\) = /\1 /'
}
given_info=$(ls "$given"/*.buildinfo 2>/dev/null | head -n 1 || true)
rebuilt_info=$(ls "$rebuilt"/*.buildinfo 2>/dev/null | head -n 1 || true)
for info in "$given_info:$given" "$rebuilt_info:$rebuilt"; do
    if [ "${info%%:*}" = "" ]; then
        echo "release: ${info#*:} names no tool versions (no .buildinfo): which tool differs cannot be told"
        exit 1
    fi
done
tools=$(join -a 1 -a 2 -e '(none)' -o 0,1.2,2.2 <(versions "$given_info" | LC_ALL=C sort) \
    <(versions "$rebuilt_info" | LC_ALL=C sort) | awk '$2 != $3')
if [ -n "$tools" ]; then
    echo "release: these tools are not at the versions the given release was made with:"
    while read -r tool there here; do
        echo "    $tool: $there given, $here here"
    done <<<"$tools"
else
    echo "release: every tool is at the version the given release names; the difference lies elsewhere (the source, or a tool not listed)"
fi
exit 1
