#!/usr/bin/env bash
# Builds the Windows program and its tests (scripts/build-windows.sh) and runs
# them under Wine, each Wine with a private prefix and virtual X server of its
# own in build-windows/tests/windows/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Quiet unless it fails; a warning in vcl/ or app/ fails it.
build_log=$(mktemp)
trap 'rm -f "$build_log"' EXIT
if ! bash scripts/build-windows.sh -DKULISSENHOF_WERROR=ON >"$build_log" 2>&1; then
    cat "$build_log"
    exit 1
fi
ctest --test-dir "${BUILD_DIR:-build-windows}" --output-on-failure --no-tests=error -j "$(nproc)"
