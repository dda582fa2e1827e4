#!/usr/bin/env bash
# Installs what is missing and cross-builds the 32-bit Windows program with
# MinGW-w64 into build-windows/ (or $BUILD_DIR): Kulissenhof.exe (Release,
# statically linked, stripped), a zip of it, its tests, and its installer
# Kulissenhof-<version>-win32-setup.exe beside it (with Uninstall.exe from
# packaging/windows/ in it).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build-windows}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir"
cpack -G NSIS --config "$build_dir/CPackConfig.cmake" -B "$build_dir"
file "$build_dir/Kulissenhof.exe"
ls -l "$build_dir"/Kulissenhof.exe "$build_dir"/Kulissenhof-*-win32.zip "$build_dir"/Kulissenhof-*-win32-setup.exe \
    "$build_dir"/packaging/windows/Uninstall.exe
