#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: once in the
# normal build, where the box office suite also runs on a Wayland compositor
# (weston, headless) and the Debian package is built from a release build of its
# own; once more with AddressSanitizer and UndefinedBehaviorSanitizer (clang),
# where the StrToInt fuzzer runs too; then the Windows program and its tests
# under Wine (scripts/test-windows.sh); last the release (scripts/release.sh),
# made twice and compared, and its files checked (tests/release.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
status=0

# A warning in vcl/ or app/ fails each of the builds below.
bash scripts/build.sh -DKULISSENHOF_WERROR=ON
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs" || status=1

CC=clang CXX=clang++ BUILD_DIR=build-asan BUILD_TYPE=Debug bash scripts/build.sh -DKULISSENHOF_SANITIZE=ON -DKULISSENHOF_WERROR=ON
# The package checks look at files, not code, and the second runs of the box
# office on Wayland repeat the same code (and LeakSanitizer counts
# libwayland-client's own allocations there): the normal build has run them.
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs" \
    -E '^(debian_package|windows_resources|tst_boxoffice_wayland|tst_boxoffice_table_wayland)$' || status=1

bash scripts/test-windows.sh || status=1

# The release twice, the second as a rebuilder would, compared file by file; its files checked and signed.
bash tests/release.sh build-windows/tests/windows/tst_program.exe || status=1

exit $status
