#!/usr/bin/env bash
# The form unit and the program's entry are compiled against the layer's
# portable headers only: the compiler's own record of what each read (ninja's
# deps log) names no header of Qt and no <windows.h> or other header of the
# Windows API.
# Usage: formheaders.sh BUILD_DIR OBJECT...
set -euo pipefail
build=$1
shift

status=0
for object in "$@"; do
    deps=$(ninja -C "$build" -t deps "$object")
    source=$(basename "${object%.*}")
    if ! grep -q "/${source}\$" <<<"$deps"; then
        echo "no dependency record for $object in $build" >&2
        status=1
        continue
    fi
    # Qt's headers, and the Windows API's (MinGW keeps them beside the C library's, in lower case).
    platform=$(grep -E '/qt6/|/Qt[A-Z][A-Za-z]*/|/(windows|windef|winbase|winuser|wingdi|commctrl|oleacc|ole2|objbase)\.h$' <<<"$deps" || true)
    if [[ -n $platform ]]; then
        echo "$source reads platform headers:" >&2
        echo "$platform" | head -n 20 >&2
        status=1
        continue
    fi
    echo "$source reads $(grep -c '^    /' <<<"$deps") headers, none of them a platform's"
done
exit $status
