#!/usr/bin/env bash
# Installs what is missing and makes every download of a release from a clean
# build folder of its own (build-dist/): the Debian package, Kulissenhof.exe,
# Kulissenhof-<version>-win32.zip and Kulissenhof-<version>-win32-setup.exe, with
# SHA256SUMS over them, in release/ (or $RELEASE_DIR).
#
# The same commit gives the same bytes from any clone, at any time, in any time
# zone: every time stamp is the commit's (SOURCE_DATE_EPOCH, unless given), no
# build path reaches a binary, and archives hold no owner and a fixed mode.
#
# Signing (Authenticode, osslsigncode): with KULISSENHOF_SIGN_CERT and
# KULISSENHOF_SIGN_KEY (PEM files), or KULISSENHOF_SIGN_PKCS12 (and
# KULISSENHOF_SIGN_PASSWORD), the exe is signed before it is packed into the zip
# and the installer, and the installer after it is made. KULISSENHOF_SIGN_TIMESTAMP
# names a time-stamping server (RFC 3161); without one the signature carries none.
set -euo pipefail
# Paths given are meant from where the script was started.
for name in KULISSENHOF_SIGN_CERT KULISSENHOF_SIGN_KEY KULISSENHOF_SIGN_PKCS12 RELEASE_DIR; do
    if [ -n "${!name:-}" ]; then
        export "$name=$(realpath -m -- "${!name}")"
    fi
done
cd "$(dirname "$0")/.."
source_dir=$PWD

bash scripts/install-deps.sh

if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "release: the working tree has changes that are not committed; this release is not that of a commit" >&2
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
        { echo "release: not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# The zip's DOS times are local times; sorting and messages must not follow the builder's locale.
export TZ=UTC LC_ALL=C.UTF-8
umask 022
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS

# Signing credentials, checked before anything is built. The password goes to
# osslsigncode in a file of the user's alone, never on a command line others can read.
sign_args=()
if [ -n "${KULISSENHOF_SIGN_PKCS12:-}" ]; then
    sign_args=(-pkcs12 "$KULISSENHOF_SIGN_PKCS12")
elif [ -n "${KULISSENHOF_SIGN_CERT:-}" ] || [ -n "${KULISSENHOF_SIGN_KEY:-}" ]; then
    if [ -z "${KULISSENHOF_SIGN_CERT:-}" ] || [ -z "${KULISSENHOF_SIGN_KEY:-}" ]; then
        echo "release: signing needs both KULISSENHOF_SIGN_CERT and KULISSENHOF_SIGN_KEY" >&2
        exit 1
    fi
    sign_args=(-certs "$KULISSENHOF_SIGN_CERT" -key "$KULISSENHOF_SIGN_KEY")
fi
for file in "${KULISSENHOF_SIGN_PKCS12:-}" "${KULISSENHOF_SIGN_CERT:-}" "${KULISSENHOF_SIGN_KEY:-}"; do
    if [ -n "$file" ] && [ ! -r "$file" ]; then
        echo "release: cannot read $file" >&2
        exit 1
    fi
done
if [ ${#sign_args[@]} -gt 0 ]; then
    if [ -n "${KULISSENHOF_SIGN_PASSWORD:-}" ]; then
        password_file=$(mktemp)
        trap 'rm -f "$password_file"' EXIT
        printf '%s' "$KULISSENHOF_SIGN_PASSWORD" >"$password_file"
        sign_args+=(-readpass "$password_file")
    fi
    if [ -n "${KULISSENHOF_SIGN_TIMESTAMP:-}" ]; then
        sign_args+=(-ts "$KULISSENHOF_SIGN_TIMESTAMP")
    fi
fi
sign() { # FILE
    osslsigncode sign "${sign_args[@]}" -h sha256 -n Kulissenhof -in "$1" -out "$1.signed" >/dev/null
    mv "$1.signed" "$1"
}

build=$source_dir/build-dist
out=${RELEASE_DIR:-$source_dir/release}
rm -rf "$build"
mkdir -p "$build" "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/kulissenhof_*.deb "$out"/Kulissenhof*.exe "$out"/Kulissenhof-*-win32.zip "$out"/SHA256SUMS

# Build paths never reach a binary: the source folder (and the build folder in it) becomes ".".
prefix_map="-ffile-prefix-map=$source_dir=."

# Linux: flags as Debian builds its own packages with, hardening included.
source scripts/deb-buildflags.sh
deb_buildflags "$source_dir"
cmake -S . -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$deb_cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$deb_ldflags" \
    -DKULISSENHOF_BENCH=OFF -DKULISSENHOF_SANITIZE=OFF
cmake --build "$build/linux"
cmake --build "$build/linux" --target deb

# Windows: its hardening is in the toolchain file, whose flags CXXFLAGS adds to.
env CXXFLAGS="$prefix_map" \
    cmake -S . -B "$build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build/windows"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/windows/CMakeCache.txt")
exe=$build/windows/Kulissenhof.exe
zip=$build/windows/Kulissenhof-$version-win32.zip
setup=$build/windows/Kulissenhof-$version-win32-setup.exe

if [ ${#sign_args[@]} -gt 0 ]; then
    sign "$exe"
    # The zip was packed from the unsigned exe: pack it again.
    rm -f "$zip"
    cmake --build "$build/windows" --target kulissenhof_zip
fi
cpack -G NSIS --config "$build/windows/CPackConfig.cmake" -B "$build/windows"
if [ ${#sign_args[@]} -gt 0 ]; then
    sign "$setup"
fi

cp "$build"/linux/kulissenhof_*.deb "$exe" "$zip" "$setup" "$out/"
(cd "$out" && sha256sum kulissenhof_*.deb Kulissenhof.exe "$(basename "$zip")" "$(basename "$setup")" >SHA256SUMS)
echo "release $version in $out:"
(cd "$out" && ls -l kulissenhof_*.deb Kulissenhof.exe "$(basename "$zip")" "$(basename "$setup")" && cat SHA256SUMS)
