#!/usr/bin/env bash
# Builds the Debian package as it is shipped, in a release build of its own
# (package-release/ in the build folder, kept between runs) with the flags of
# scripts/release.sh, or takes a package made already; unpacks it into a
# scratch root, checks what lands where, its binary's hardening, that
# installing it leaves the system's fonts as they were, and runs lintian over
# it: any tag not overridden fails.
# Usage: package.sh SOURCE-DIR BUILD-DIR | package.sh --deb PACKAGE.deb
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$1" = --deb ]; then
    deb=$2
else
    source_dir=$1
    release_dir=$2/package-release
    source "$source_dir/scripts/deb-buildflags.sh"
    deb_buildflags "$source_dir"
    if ! { cmake -S "$source_dir" -B "$release_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
               -DCMAKE_CXX_FLAGS="$deb_cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$deb_ldflags" \
               -DKULISSENHOF_BENCH=OFF -DKULISSENHOF_SANITIZE=OFF && cmake --build "$release_dir"; } >"$work/build.log" 2>&1; then
        cat "$work/build.log"
        exit 1
    fi
    bash "$source_dir/packaging/deb.sh" "$source_dir" "$release_dir" "$work/out" >"$work/deb.log" 2>&1 \
        || { cat "$work/deb.log"; exit 1; }
    deb=$(ls "$work"/out/*.deb)
fi
dpkg -x "$deb" "$work/root"

fail=0
check() {
    if [ ! -e "$work/root/$1" ]; then
        echo "not in the package: /$1"
        fail=1
    fi
}
id=de.kulissenhof.kulissenhof
check usr/bin/Kulissenhof
check usr/share/applications/$id.desktop
check usr/share/metainfo/$id.metainfo.xml
check usr/share/icons/hicolor/scalable/apps/$id.svg
for size in 16 22 24 32 48 64 128 256; do
    check usr/share/icons/hicolor/${size}x${size}/apps/$id.png
done
check usr/share/doc/kulissenhof/copyright
check usr/share/doc/kulissenhof/changelog.gz
check usr/share/man/man1/Kulissenhof.1.gz
check usr/share/lintian/overrides/kulissenhof
# man reads the manual page without a word of complaint.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/root/usr/share/man/man1/Kulissenhof.1.gz" 2>&1 >/dev/null || echo "man failed")
[ -z "$man_warnings" ] || { echo "man on the manual page: $man_warnings"; fail=1; }
[ -x "$work/root/usr/bin/Kulissenhof" ] || { echo "the program is not executable"; fail=1; }
case "$(file -b "$work/root/usr/bin/Kulissenhof")" in
    *", stripped"*) ;;
    *) echo "the program is not stripped: $(file -b "$work/root/usr/bin/Kulissenhof")"; fail=1 ;;
esac
# Nor does it keep the compiler's notes.
sections=$(readelf -S -W "$work/root/usr/bin/Kulissenhof" | grep -o -E ' \.(comment|note) ' || true)
[ -z "$sections" ] || { echo "the program keeps these sections:" $sections; fail=1; }
# As Debian's own packages are; stack clash and control flow say unknown and no for them too.
hardening=$(hardening-check "$work/root/usr/bin/Kulissenhof" || true)
for line in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
            "Read-only relocations" "Immediate binding"; do
    grep -q "^ $line: yes" <<<"$hardening" || { echo "hardening-check: $(grep "^ $line:" <<<"$hardening")"; fail=1; }
done

# Libraries come from the system's folders alone, not from beside the program.
runpath=$(readelf -d "$work/root/usr/bin/Kulissenhof" | grep -E '\((RUNPATH|RPATH)\)' || true)
[ -z "$runpath" ] || { echo "the program has a library search path of its own: $runpath"; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
has() { # FIELD PACKAGE
    local value
    value=$(field "$1")
    grep -q -E "(^|, )$2( |,|$)" <<<"$value" || { echo "$1 lacks $2: $value"; fail=1; }
}
for needed in libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-wine; do
    has Depends "$needed"
done
# Tahoma itself: a stand-in clips a caption.
grep -q "fonts-liberation" <<<"$(field Depends)" && { echo "Depends lets a stand-in for Tahoma do"; fail=1; }
has Recommends fonts-noto-color-emoji
[ "$(field Version)" = "1.0.0.0" ] || { echo "package version is not 1.0.0.0"; fail=1; }
changelog_version=$(zcat "$work/root/usr/share/doc/kulissenhof/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(field Version)" ] \
    || { echo "the changelog's last entry is $changelog_version, the package $(field Version)"; fail=1; }

# Installed-Size by dpkg's rule over the package's own contents: each file and
# symbolic link its size in whole KiB, anything else 1 (the top folder, and the
# control folder as dpkg-gencontrol finds it, included), whatever the file
# system it was made on and whatever a link points to.
size=$(find "$work/root" -printf '%y %s\n' |
    awk '$1 == "f" || $1 == "l" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib + 1 }')
[ "$(field Installed-Size)" = "$size" ] || { echo "Installed-Size is $(field Installed-Size), dpkg's rule gives $size"; fail=1; }

# The program adds Tahoma for itself: nothing in the package reaches the
# system's font choice. Installed for real, in a mount namespace where /etc,
# /usr and /var are layers over the machine's (and the font cache a folder of
# its own), it leaves fontconfig's answers as they were.
for dir in etc/fonts usr/share/fontconfig usr/share/fonts usr/local/share/fonts; do
    [ ! -e "$work/root/$dir" ] || { echo "the package puts files into /$dir"; fail=1; }
done
dpkg-deb -I "$deb" triggers >/dev/null 2>&1 && { echo "the package has triggers: $(dpkg-deb -I "$deb" triggers)"; fail=1; }
source "$(dirname "$0")/mountns.sh"
mkdir "$work/layers"
if [ ${#mount_namespace[@]} -eq 0 ]; then
    echo "no mount namespace of its own can be made here (a chroot): the trial install is left out"
# shellcheck disable=SC2016 # expanded by the inner shell
elif ! env -u FONTCONFIG_FILE XDG_CACHE_HOME="$work/layers/cache" "${mount_namespace[@]}" bash -ec '
    layers=$1 deb=$2
    mount -t tmpfs tmpfs "$layers"
    for dir in etc usr var; do
        mkdir "$layers/$dir" "$layers/$dir.work"
        mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$layers/$dir,workdir=$layers/$dir.work" "/$dir"
    done
    fonts() { fc-match Tahoma; fc-match -s sans-serif; fc-list | LC_ALL=C sort; }
    fonts >"$layers/before"
    dpkg --force-depends -i "$deb" >"$layers/install.log" 2>&1 || { cat "$layers/install.log"; exit 1; }
    dpkg -s kulissenhof | grep -q "^Status: install ok" || { echo "not installed"; exit 1; }
    fonts >"$layers/after"
    diff -u "$layers/before" "$layers/after" >&2 || { echo "installing the package changes the fonts the system chooses (above)"; exit 1; }
' bash "$work/layers" "$(realpath "$deb")"; then
    fail=1
fi

desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail=1
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail=1
# Every tag lintian knows, down to pedantic and experimental ones: each one
# shown fails; those meant are overridden, each with its reason, in
# packaging/lintian-overrides (an override that no longer applies is a tag too).
tags=$(lintian --pedantic --display-info --display-experimental --fail-on none "$deb" 2>/dev/null) ||
    { echo "lintian failed"; fail=1; }
if [ -n "$tags" ]; then
    echo "lintian:"
    echo "$tags"
    fail=1
fi

[ $fail -eq 0 ] && echo "1 passed, 0 failed"
exit $fail
