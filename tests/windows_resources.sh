#!/usr/bin/env bash
# Compiles the Windows resource script with MinGW's resource compiler and reads it back.
set -euo pipefail
rc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

x86_64-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-P -i "$rc" -O res -o "$work/out.res"
x86_64-w64-mingw32-windres -J res -i "$work/out.res" -O rc >"$work/back.rc"

fail=0
expect() {
    if ! grep -q -E "$1" "$work/back.rc"; then
        echo "missing from the compiled resources: $2"
        fail=1
    fi
}
refuse() {
    if grep -q -E "$1" "$work/back.rc"; then
        echo "should not be in the compiled resources: $2"
        fail=1
    fi
}
expect '"MAINICON" 14' "the icon MAINICON"
expect 'FILEVERSION 1, 0, 0, 0' "file version 1.0.0.0"
expect 'PRODUCTVERSION 1, 0, 0, 0' "product version 1.0.0.0"
expect '^1 24 ' "the manifest"
expect 'Microsoft.Windows.Common-Controls"" version=""6.0.0.0' "common controls 6.0"
expect 'level=""asInvoker"" uiAccess=""false""' "asInvoker without UI access"
expect '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' "per-monitor DPI awareness v2"
expect '<dpiAware[^>]*>true/pm</dpiAware>' "the system-aware fallback"
refuse 'CompanyName|ProductName' "company or product texts"
[ $fail -eq 0 ] && echo "1 passed, 0 failed"
exit $fail
