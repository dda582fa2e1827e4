#!/usr/bin/env bash
# The form unit is compiled against the layer's portable headers only: the
# compiler's own record of what it read (ninja's deps log) names no header of
# Qt and no <windows.h> or other header of the Windows API.
# Usage: formheaders.sh BUILD_DIR OBJECT
set -euo pipefail
build=$1
object=$2

deps=$(ninja -C "$build" -t deps "$object")
if ! grep -q 'UnitKulissenhof.cpp$' <<<"$deps"; then
    echo "no dependency record for $object in $build" >&2
    exit 1
fi
# Qt's headers, and the Windows API's (MinGW keeps them beside the C library's, in lower case).
platform=$(grep -E '/qt6/|/Qt[A-Z][A-Za-z]*/|/(windows|windef|winbase|winuser|wingdi|commctrl|oleacc|ole2|objbase)\.h$' <<<"$deps" || true)
if [[ -n $platform ]]; then
    echo "the form unit reads platform headers:" >&2
    echo "$platform" | head -n 20 >&2
    exit 1
fi
echo "the form unit reads $(grep -c '^    /' <<<"$deps") headers, none of them a platform's"
