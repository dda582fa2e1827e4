#!/usr/bin/env bash
# Installs what is missing and makes every download of a release from a clean
# build folder of its own (build-dist/): the Debian package, Kulissenhof.exe,
# Kulissenhof-<version>-win32.zip and Kulissenhof-<version>-win32-setup.exe, with
# SHA256SUMS over them and the versions of the tools that made them
# (Kulissenhof-<version>.buildinfo), in release/ (or $RELEASE_DIR).
#
#   release.sh [--allow-uncommitted] [--check DIR]
#
# The same source gives the same bytes from any clone or tarball, at any time,
# in any time zone: every time stamp is the one of packaging/changelog's entry
# (SOURCE_DATE_EPOCH, unless given), no build path reaches a binary, and
# archives hold no owner and a fixed mode. In a git checkout the tree must be
# as committed (nothing modified, nothing untracked that is not ignored) unless
# --allow-uncommitted is given, and the entry must not be dated after the commit.
#
# --check DIR builds the same way and compares every file with DIR's SHA256SUMS
# (and DIR/signed/ with the detached signatures there attached); where a file
# differs, it names the tools whose versions differ from DIR's .buildinfo.
# Its own files go to build-dist/check/ unless RELEASE_DIR is given.
#
# Signing (Authenticode, osslsigncode): with KULISSENHOF_SIGN_CERT and
# KULISSENHOF_SIGN_KEY (PEM files), or KULISSENHOF_SIGN_PKCS12 (and
# KULISSENHOF_SIGN_PASSWORD), the release holds in signed/ the signed exe, the zip
# and the installer packed from it and from the signed Uninstall.exe, the
# installer signed, their detached signatures (*.sig, Uninstall.exe's too) and a
# SHA256SUMS of its own. KULISSENHOF_SIGN_TIMESTAMP names
# a time-stamping server (RFC 3161); without one the signature carries none.
set -euo pipefail
usage() {
    sed -n '8s/^#   //p' "$0" >&2
    exit 2
}
allow_uncommitted=0
check=
while [ $# -gt 0 ]; do
    case $1 in
        --allow-uncommitted) allow_uncommitted=1 ;;
        --check) [ $# -ge 2 ] || usage; check=$(realpath -m -- "$2"); shift ;;
        *) usage ;;
    esac
    shift
done
# Paths given are meant from where the script was started.
for name in KULISSENHOF_SIGN_CERT KULISSENHOF_SIGN_KEY KULISSENHOF_SIGN_PKCS12 KULISSENHOF_SIGN_CAFILE RELEASE_DIR; do
    if [ -n "${!name:-}" ]; then
        export "$name=$(realpath -m -- "${!name}")"
    fi
done
cd "$(dirname "$0")/.."
source_dir=$PWD

bash scripts/install-deps.sh

refuse() {
    echo "release: $*" >&2
    exit 1
}
if [ -n "$check" ] && [ ! -f "$check/SHA256SUMS" ]; then
    refuse "no SHA256SUMS in $check to check against"
fi

# What is released: only a repository whose top is this folder tells; a tarball
# unpacked inside another repository's work tree is a tarball.
repository=0
if [ -e .git ]; then
    command -v git >/dev/null || refuse "$source_dir is a git checkout, but git is not installed"
    top=$(git rev-parse --show-toplevel 2>&1) || refuse "$source_dir/.git is no repository git can read: $top"
    [ "$(realpath "$top")" = "$(realpath .)" ] || refuse "git takes $source_dir for part of $top"
    repository=1
elif command -v git >/dev/null && top=$(git rev-parse --show-toplevel 2>/dev/null); then
    echo "release: $source_dir is no repository of its own (it lies in the work tree of $top): its time comes from packaging/changelog, and its files are taken as they are" >&2
else
    echo "release: not a git checkout: its time comes from packaging/changelog, and its files are taken as they are" >&2
fi
if [ $repository -eq 1 ]; then
    changes=$(git status --porcelain --untracked-files=all)
    if [ -n "$changes" ]; then
        if [ $allow_uncommitted -eq 0 ]; then
            {
                echo "release: the working tree is not as committed (modified or untracked files):"
                head -n 20 <<<"$changes" | sed 's/^/    /'
                [ "$(wc -l <<<"$changes")" -le 20 ] || echo "    ..."
                echo "release: commit or remove them (an untracked file can change what is built), or give --allow-uncommitted"
            } >&2
            exit 1
        fi
        echo "release: the working tree is not as committed (--allow-uncommitted): this release is not that of a commit" >&2
    fi
fi

# The release's time and version: packaging/changelog's entry, as Debian takes them,
# so that a tarball and a checkout of the same source give the same bytes.
changelog_time=$(dpkg-parsechangelog -l packaging/changelog -STimestamp)
changelog_version=$(dpkg-parsechangelog -l packaging/changelog -SVersion)
project_version=$(sed -n 's/^project(Kulissenhof VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$changelog_version" = "$project_version" ] ||
    refuse "packaging/changelog's entry is for $changelog_version, CMakeLists.txt's project() for $project_version"
if [ $repository -eq 1 ]; then
    commit_time=$(git log -1 --format=%ct 2>/dev/null) || refuse "the repository in $source_dir has no commit yet"
    if [ "$changelog_time" -gt "$commit_time" ]; then
        message="packaging/changelog's entry ($(date -u -d "@$changelog_time" '+%F %T') UTC) is dated after the commit ($(date -u -d "@$commit_time" '+%F %T') UTC)"
        [ $allow_uncommitted -eq 1 ] || refuse "$message"
        echo "release: $message (--allow-uncommitted)" >&2
    fi
fi
if [ -n "$check" ]; then
    given_time=$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$check"/*.buildinfo 2>/dev/null | head -n 1)
    if [ -n "$given_time" ] && [ "$given_time" != "${SOURCE_DATE_EPOCH:-$changelog_time}" ]; then
        echo "release: $check was made with SOURCE_DATE_EPOCH=$given_time, this source gives ${SOURCE_DATE_EPOCH:-$changelog_time}: another source, or set it" >&2
    fi
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$changelog_time
elif [ "$SOURCE_DATE_EPOCH" != "$changelog_time" ]; then
    echo "release: SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH as given, not packaging/changelog's $changelog_time" >&2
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
if [ -n "$check" ]; then
    [ ${#sign_args[@]} -eq 0 ] || refuse "--check attaches the signatures of $check/signed; it signs nothing itself"
    # Without the key a rebuilder still makes the signed files: the rebuilt ones with the signatures attached.
    if compgen -G "$check/signed/*.sig" >/dev/null; then
        attach=1
    fi
fi
attach=${attach:-0}
sign() { # FILE: signed in place, with the key or with the signature of the release checked
    if [ $attach -eq 1 ]; then
        local ca=()
        [ -z "${KULISSENHOF_SIGN_CAFILE:-}" ] || ca=(-CAfile "$KULISSENHOF_SIGN_CAFILE")
        rm -f "$1.signed"
        # osslsigncode verifies what it attaches; the bytes are compared either way.
        osslsigncode attach-signature -sigin "$check/signed/$(basename "$1").sig" "${ca[@]}" \
            -in "$1" -out "$1.signed" >"$1.attach.log" 2>&1 ||
            [ ! -s "$1.signed" ] || echo "release: the signature of $(basename "$1") does not verify here (KULISSENHOF_SIGN_CAFILE names the certificate that issued it)" >&2
        [ -s "$1.signed" ] || { cat "$1.attach.log" >&2; refuse "cannot attach $check/signed/$(basename "$1").sig"; }
    else
        osslsigncode sign "${sign_args[@]}" -h sha256 -n Kulissenhof -in "$1" -out "$1.signed" >/dev/null
    fi
    mv "$1.signed" "$1"
}

# The versions of every Debian package whose files reach a released file, in the
# way of Debian's .buildinfo: compilers, C and C++ libraries and headers, linkers,
# Qt, the character tables, the build and packing tools and their compressors.
toolchain=(
    # the Linux program and its package
    gcc-12 g++-12 cpp-12 libgcc-12-dev libstdc++-12-dev libc6-dev linux-libc-dev libc6 libgcc-s1 libstdc++6
    binutils binutils-x86-64-linux-gnu libbinutils
    qt6-base-dev qt6-base-dev-tools libqt6core6 libqt6gui6 libqt6widgets6 unicode-data
    cmake cmake-data ninja-build dpkg dpkg-dev gzip xz-utils liblzma5 libzstd1 zlib1g libarchive13
    # the Windows program, its zip, its installer and its signature
    gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix-runtime gcc-mingw-w64-base
    mingw-w64-i686-dev mingw-w64-common binutils-mingw-w64-i686 nsis nsis-common zip osslsigncode libssl3
)
installed_versions() { # one " name (= version)" a line, sorted
    local arch package line
    arch=$(dpkg --print-architecture)
    for package in "${toolchain[@]}"; do
        # A library of this architecture, not its i386 twin that Wine brings.
        line=$(dpkg-query -W -f='${Package} (= ${Version})' "$package:$arch" 2>/dev/null ||
               dpkg-query -W -f='${Package} (= ${Version})\n' "$package" 2>/dev/null | head -n 1) ||
            line="$package (not installed)"
        echo " $line"
    done | LC_ALL=C sort
}
write_buildinfo() { # FILE FILES...: the tools that made FILES and their sums
    local file=$1
    shift
    {
        echo "Format: 1.0"
        echo "Source: kulissenhof"
        echo "Version: $version"
        echo "Build-Origin: $(. /etc/os-release && echo "$ID $VERSION_ID")"
        echo "Build-Architecture: $(dpkg --print-architecture)"
        echo "Checksums-Sha256:"
        (cd "$out" && for name in "$@"; do echo " $(sha256sum "$name" | cut -d' ' -f1) $(stat -c %s "$name") $name"; done)
        echo "Installed-Build-Depends:"
        installed_versions | sed '$!s/$/,/'
        echo "Environment:"
        echo " LC_ALL=\"$LC_ALL\""
        echo " SOURCE_DATE_EPOCH=\"$SOURCE_DATE_EPOCH\""
        echo " TZ=\"$TZ\""
        echo " umask=\"$(umask)\""
    } >"$file"
}

build=$source_dir/build-dist
if [ -n "$check" ]; then
    out=${RELEASE_DIR:-$build/check}
else
    out=${RELEASE_DIR:-$source_dir/release}
fi
[ "$(realpath -m "$out")" != "$check" ] || refuse "--check $check would overwrite what it checks: give another RELEASE_DIR"
rm -rf "$build"
mkdir -p "$build" "$out"
out=$(cd "$out" && pwd)
rm -rf "$out"/kulissenhof_*.deb "$out"/Kulissenhof*.exe "$out"/Kulissenhof-*-win32.zip "$out"/SHA256SUMS \
    "$out"/Kulissenhof-*.buildinfo "$out"/signed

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
cpack -G NSIS --config "$build/windows/CPackConfig.cmake" -B "$build/windows"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/windows/CMakeCache.txt")
exe=$build/windows/Kulissenhof.exe
uninstall=$build/windows/packaging/windows/Uninstall.exe
zip=$build/windows/Kulissenhof-$version-win32.zip
setup=$build/windows/Kulissenhof-$version-win32-setup.exe
deb=$(ls "$build"/linux/kulissenhof_*.deb)
names=("$(basename "$deb")" Kulissenhof.exe "$(basename "$zip")" "$(basename "$setup")")

# The files anyone can rebuild, and what they were made with.
cp "$deb" "$exe" "$zip" "$setup" "$out/"
(cd "$out" && sha256sum "${names[@]}" >SHA256SUMS)
write_buildinfo "$out/Kulissenhof-$version.buildinfo" "${names[@]}"

# Signed: the exe and the installer's Uninstall.exe, the zip and the installer
# packed from them, the installer signed; each signature also apart, to be
# attached to a rebuilt file.
if [ ${#sign_args[@]} -gt 0 ] || [ $attach -eq 1 ]; then
    sign "$exe"
    sign "$uninstall"
    rm -f "$zip"
    cmake --build "$build/windows" --target kulissenhof_zip
    cpack -G NSIS --config "$build/windows/CPackConfig.cmake" -B "$build/windows"
    sign "$setup"
    mkdir "$out/signed"
    cp "$exe" "$zip" "$setup" "$out/signed/"
    for file in "$exe" "$uninstall" "$setup"; do
        osslsigncode extract-signature -in "$file" -out "$out/signed/$(basename "$file").sig" >/dev/null
    done
    (cd "$out/signed" && sha256sum "${names[@]:1}" >SHA256SUMS)
fi

echo "release $version in $out:"
(cd "$out" && ls -l "${names[@]}" && cat SHA256SUMS)
if [ -d "$out/signed" ]; then
    echo "signed, in $out/signed:"
    (cd "$out/signed" && ls -l && cat SHA256SUMS)
fi
if [ -n "$check" ]; then
    bash scripts/release-compare.sh "$check" "$out"
fi
