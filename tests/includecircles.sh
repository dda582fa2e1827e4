#!/usr/bin/env bash
# No header of the layer includes itself through others: every quoted include
# (from the source root, or beside the including file) is an edge, and tsort
# refuses a graph with a loop, naming the files in it.
# Usage: includecircles.sh SOURCE-DIR FOLDER...
set -euo pipefail
cd "$1"
shift

edges=$(find "$@" \( -name '*.h' -o -name '*.cpp' \) -print | sort | while read -r file; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | while read -r included; do
        if [ -f "$included" ]; then
            echo "$file $included"
        elif [ -f "$(dirname "$file")/$included" ]; then
            echo "$file $(realpath -s --relative-to=. "$(dirname "$file")/$included")"
        fi
    done
done)
if ! tsort <<<"$edges" >/dev/null; then
    echo "an include circle in $*" >&2
    exit 1
fi
echo "$(wc -l <<<"$edges") includes in $*, no circle"
