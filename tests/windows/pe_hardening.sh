#!/usr/bin/env bash
# The hardening of a built exe (Kulissenhof.exe, the installer's Uninstall.exe),
# read from its PE header and its link map: ASLR and DEP flags, no time stamp,
# the stack protector linked in from the static libssp (its symbols in the map,
# its message in the stripped exe, no libssp DLL).
#
#   pe_hardening.sh PROGRAM.exe LINK.map
set -euo pipefail
if [ $# -ne 2 ]; then
    sed -n '7s/^#   //p' "$0" >&2
    exit 2
fi
exe=$1 map=$2
header=$(i686-w64-mingw32-objdump -p "$exe")

fail=0
expect() { # WHAT PATTERN TEXT
    grep -q -E "$2" <<<"$3" || { echo "$(basename "$exe"): $1 is missing"; fail=1; }
}
refuse() { # WHAT PATTERN TEXT
    ! grep -q -E "$2" <<<"$3" || { echo "$(basename "$exe"): $1 should not be there"; fail=1; }
}
expect "ASLR (DYNAMIC_BASE)" '^[[:space:]]+DYNAMIC_BASE$' "$header"
expect "DEP (NX_COMPAT)" '^[[:space:]]+NX_COMPAT$' "$header"
expect "a base relocation table for ASLR" '^Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation' "$header"
expect "a zero time stamp" '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' "$header"
refuse "a libssp DLL import" 'DLL Name: libssp' "$header"
symbols=$(grep -E '^[[:space:]]+0x[0-9a-f]+[[:space:]]+__stack_chk_(fail|guard)$' "$map" || true)
expect "__stack_chk_fail in the link map" '__stack_chk_fail$' "$symbols"
expect "__stack_chk_guard in the link map" '__stack_chk_guard$' "$symbols"
expect "libssp.a in the link map" 'libssp\.a\(ssp\.o\)' "$(cat "$map")"
grep -q -a 'stack smashing detected' "$exe" || { echo "$(basename "$exe"): the stack protector's message is missing"; fail=1; }

[ $fail -eq 0 ] && echo "1 passed, 0 failed"
exit $fail
