#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kulissenhof needs.
# Runs as root as it is, through sudo otherwise; asks nothing and skips what is already there.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    # run: Tahoma, which the window is measured in, and a fallback of nearly its widths;
    # colour emoji in names; Qt's own texts in German; native Wayland sessions
    fonts-wine fonts-liberation fonts-noto-color-emoji qt6-translations-l10n qt6-wayland
    # headless runs, screenshots and the X smoke test; the box office on a Wayland compositor
    xvfb xauth x11-utils xdotool imagemagick bc weston
    # the screen-reader test: a private session bus, the AT-SPI registry and its Python client
    dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
    # Orca itself in that session, speaking through speech-dispatcher's dummy module
    orca speech-dispatcher
    # a real window manager for the focus test, its settings daemon on a private bus, the clipboard;
    # dbus-launch, which starts a session bus where none is named, for the test that none is left behind
    xfwm4 xfconf dbus xclip dbus-x11
    # the dark screenshot: a style with a dark colour scheme of its own
    adwaita-qt6
    # the package and desktop checks: Debian package, its manual page, desktop entry, AppStream,
    # Windows resources, the fonts a trial install leaves, mount namespaces for the tests
    dpkg-dev file lintian man-db desktop-file-utils appstream binutils-mingw-w64-x86-64 fontconfig
    util-linux mount
    # the sanitizer build and the fuzzer; the X smoke test's close request
    clang libclang-rt-dev libxcb1-dev
    # the text rules' character tables and their conformance test
    unicode-data
    # the Windows program, cross-built, its installer, and their tests under Wine (wine32 is i386)
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686 nsis wine wine32:i386 fonts-wine doctest-dev locales
    # the release: a zip without the builder's owner, Authenticode signing, the hardening
    # check, and a second build at another clock time for the reproducibility test
    zip osslsigncode openssl devscripts faketime
    # the release test's scratch repositories (a release itself needs git only in a checkout)
    git
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Run this script as root or install sudo." >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Wine's 32-bit half comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
