#!/usr/bin/env bash
# A private Wine for running the Windows build: a fresh prefix and an Xvfb of
# its own under a folder the caller names (the build folder, say), so it never
# meets another developer's Wine or display on the same machine.
#
#   wine-env.sh up DIR                    fresh prefix DIR/wine, own Xvfb, Wine server kept running
#   wine-env.sh exec DIR PROGRAM [ARG...] runs PROGRAM under it: its exit code, lines ending in LF
#   wine-env.sh env DIR                   prints its variables, for eval "$(wine-env.sh env DIR)"
#   wine-env.sh down DIR                  stops its Wine server and its Xvfb; the prefix stays
#   wine-env.sh run DIR PROGRAM [ARG...]  up, exec and down in one
#
# WINE_LOCALE (default C.UTF-8) is the Linux locale Wine runs in, such as
# de_DE.UTF-8; Wine takes its language, the box buttons' texts and the code
# pages from it. A locale this machine lacks is built for Wine alone in DIR/locale.
# WINE_DPI (default 96), given to up, is the prefix's pixels per inch
# (HKCU\Control Panel\Desktop LogPixels): 120, 144 and 192 are 125, 150 and 200 %.
# WINE_SCHEME, given to up, names the system colours the prefix starts with
# (HKCU\Control Panel\Colors): high-contrast-black, Windows' scheme of that name.
set -euo pipefail

usage() {
    sed -n '6,10s/^#   //p' "$0" >&2
    exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
shift 2
case $command in up | run) mkdir -p "$dir" ;; esac
[ ! -d "$dir" ] || dir=$(cd "$dir" && pwd)
state=$dir/wine.env
prefix=$dir/wine
log=$dir/wine.log

wine_variables() {
    export WINEPREFIX=$prefix
    export WINEARCH=win32
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko prompts, and no menu entries or MIME types in $HOME.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # Given to Wine alone: the shell would warn about a locale that is not generated.
    wine_locale=${WINE_LOCALE:-C.UTF-8}
    unset LANGUAGE
}

load_state() {
    if [ ! -f "$state" ]; then
        echo "wine-env.sh: no Wine set up in $dir (run: wine-env.sh up $dir)" >&2
        exit 2
    fi
    # shellcheck source=/dev/null
    . "$state"
    wine_variables
    export DISPLAY=$WINE_DISPLAY
}

# True while PID is still the Xvfb that up started.
our_xvfb() {
    [ -n "${1:-}" ] && [ -r "/proc/$1/cmdline" ] &&
        tr '\0' ' ' <"/proc/$1/cmdline" | grep -q "^Xvfb -displayfd "
}

down() {
    [ -f "$state" ] || return 0
    # shellcheck source=/dev/null
    . "$state"
    if [ -d "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
        # Debian's Wine keeps the name of its server's folder in TMPDIR in the prefix
        # and leaves the folder behind with an empty lock file in it.
        local server_dir
        server_dir=$(cat "$prefix/wineserver" 2>/dev/null || true)
        if [[ $server_dir =~ ^wine-[A-Za-z0-9]{6}$ ]]; then
            server_dir=${TMPDIR:-/tmp}/$server_dir
            rm -f "$server_dir"/server-*/lock
            rmdir "$server_dir"/server-* "$server_dir" 2>/dev/null || true
        fi
    fi
    if our_xvfb "${WINE_XVFB_PID:-}"; then
        kill "$WINE_XVFB_PID"
        for _ in $(seq 50); do our_xvfb "$WINE_XVFB_PID" || break; sleep 0.1; done
    fi
    rm -f "$state"
}

# Wine names its language after the locale even when glibc lacks it, but then
# takes the Unix side for ASCII and garbles non-ASCII arguments, file names and
# variables. So a missing locale is built here, into a folder only Wine is shown.
locale_path=
private_locale() {
    case $wine_locale in
    C | C.* | POSIX) return ;;
    esac
    if locale -a 2>/dev/null | grep -qix -e "$wine_locale" -e "${wine_locale/.UTF-8/.utf8}"; then
        return
    fi
    case $wine_locale in
    *.UTF-8 | *.utf8) ;;
    *)
        echo "wine-env.sh: WINE_LOCALE=$wine_locale is not on this machine; give a UTF-8 one such as de_DE.UTF-8" >&2
        exit 2
        ;;
    esac
    locale_path=$dir/locale
    [ ! -d "$locale_path/$wine_locale" ] || return 0
    mkdir -p "$locale_path"
    local build
    build=$(mktemp -d "$locale_path/.build.XXXXXX")
    localedef -i "${wine_locale%%.*}" -f UTF-8 "$build/$wine_locale" >>"$log" 2>&1 || true
    if [ ! -d "$build/$wine_locale" ]; then
        rm -rf "$build"
        echo "wine-env.sh: cannot build the locale $wine_locale (see $log)" >&2
        exit 1
    fi
    # A test running alongside may have built it first; either copy will do.
    mv -T "$build/$wine_locale" "$locale_path/$wine_locale" 2>/dev/null || true
    rm -rf "$build"
}

# Runs a command of Wine's in its locale.
with_locale() {
    local variables=(LC_ALL="$wine_locale")
    [ -z "$locale_path" ] || variables+=(LOCPATH="$locale_path")
    env "${variables[@]}" "$@"
}

# Runs a Wine program of the set-up, its output to the log.
run_quiet() {
    with_locale wine "$@" </dev/null >>"$log" 2>&1
}

up() {
    local dpi=${WINE_DPI:-96}
    if ! [[ $dpi =~ ^[0-9]+$ ]] || [ "$dpi" -lt 96 ] || [ "$dpi" -gt 480 ]; then
        echo "wine-env.sh: WINE_DPI=$dpi is not a number of pixels per inch from 96 to 480" >&2
        exit 2
    fi
    down
    rm -rf "$prefix"

    # Xvfb picks a free display itself and writes its number once it takes connections.
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    local xvfb=$!
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
    if [ ! -s "$dir/display" ]; then
        echo "wine-env.sh: Xvfb did not start, see $dir/xvfb.log" >&2
        kill "$xvfb" 2>/dev/null || true
        exit 1
    fi
    printf 'WINE_DISPLAY=:%s\nWINE_XVFB_PID=%s\n' "$(head -n 1 "$dir/display")" "$xvfb" >"$state"
    load_state

    : >"$log"
    private_locale
    with_locale wineboot -i </dev/null >>"$log" 2>&1
    # The first program must not meet the end of the prefix's set-up.
    wineserver -w

    # Wine does not see the Tahoma that fonts-wine ships unless it is in the prefix's Fonts.
    local fonts=$prefix/drive_c/windows/Fonts
    mkdir -p "$fonts"
    for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
        ln -sf "/usr/share/wine/fonts/$font" "$fonts/$font"
    done

    # Without a window manager a managed window waits for one whenever it is hidden
    # or destroyed. A crash ends the program with a backtrace on its standard output
    # instead of opening a dialog that nobody closes.
    local settings=$dir/wine-settings.reg
    printf '%s\n' 'REGEDIT4' '' \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' >"$settings"
    printf '%s\n' '' '[HKEY_CURRENT_USER\Control Panel\Desktop]' "\"LogPixels\"=dword:$(printf %08x "$dpi")" >>"$settings"
    case ${WINE_SCHEME:-} in
    '') ;;
    high-contrast-black)
        printf '%s\n' '' '[HKEY_CURRENT_USER\Control Panel\Colors]' \
            '"Window"="0 0 0"' '"WindowText"="255 255 255"' '"ButtonFace"="0 0 0"' '"ButtonText"="255 255 255"' \
            '"Hilight"="26 235 255"' '"HilightText"="0 0 0"' '"ButtonShadow"="255 255 255"' \
            '"GrayText"="63 242 0"' '"WindowFrame"="255 255 255"' >>"$settings"
        ;;
    *)
        echo "wine-env.sh: WINE_SCHEME=$WINE_SCHEME is not a scheme it knows" >&2
        exit 2
        ;;
    esac

    # A server that stays makes each later start quicker; down stops it. Wine's
    # services and, with winecfg, its desktop process start here, with the log
    # as their output rather than a test's. The program is made for Windows 10.
    wineserver -p </dev/null >>"$log" 2>&1
    run_quiet regedit /S "Z:${settings//\//\\}"
    run_quiet winecfg -v win10
}

# Runs a program under Wine and passes on its exit code. Wine's C runtime ends
# lines in CR LF; CTest's log and grep want LF. Standard error goes through a
# file: a Wine process started on the program's behalf (the desktop process,
# should it not run yet) inherits it and would keep a pipe open, which CTest
# takes for a test that has not ended. A run killed on its timeout leaves the
# file in DIR.
run_wine() {
    local errors status=0
    private_locale
    errors=$(mktemp "$dir/stderr.XXXXXX")
    with_locale wine "$@" 2>"$errors" | sed -u 's/\r$//' || status=${PIPESTATUS[0]}
    sed 's/\r$//' "$errors" >&2
    rm -f "$errors"
    return "$status"
}

case $command in
up)
    [ $# -eq 0 ] || usage
    up
    ;;
down)
    [ $# -eq 0 ] || usage
    down
    ;;
env)
    [ $# -eq 0 ] || usage
    load_state
    for name in WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES DISPLAY; do
        printf 'export %s=%q\n' "$name" "${!name}"
    done
    private_locale
    printf 'export LC_ALL=%q\n' "$wine_locale"
    [ -z "$locale_path" ] || printf 'export LOCPATH=%q\n' "$locale_path"
    ;;
exec)
    [ $# -ge 1 ] || usage
    load_state
    run_wine "$@"
    ;;
run)
    [ $# -ge 1 ] || usage
    trap down EXIT
    up
    run_wine "$@"
    ;;
*)
    usage
    ;;
esac
