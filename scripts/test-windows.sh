#!/usr/bin/env bash
# Builds the Windows program and its tests (scripts/build-windows.sh) and runs
# them under Wine, each Wine with a private prefix and virtual X server of its
# own in build-windows/tests/windows/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
ctest --test-dir "${BUILD_DIR:-build-windows}" --output-on-failure --no-tests=error -j "$(nproc)"
