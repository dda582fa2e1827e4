#!/usr/bin/env bash
# Builds the Debian package as it is shipped, in a release build of its own
# (package-release/ in the build folder, kept between runs) with the flags of
# scripts/release.sh, or takes a package made already; unpacks it into a
# scratch root, checks what lands where, its binary's hardening, and runs
# lintian over it.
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
    (cd "$work" && cpack -G DEB --config "$release_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) \
        || { cat "$work/cpack.log"; exit 1; }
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
tahoma_conf=09-kulissenhof-tahoma.conf
check usr/share/fontconfig/conf.avail/$tahoma_conf
[ "$(readlink "$work/root/etc/fonts/conf.d/$tahoma_conf")" = /usr/share/fontconfig/conf.avail/$tahoma_conf ] \
    || { echo "/etc/fonts/conf.d/$tahoma_conf does not link to the snippet"; fail=1; }
[ -x "$work/root/usr/bin/Kulissenhof" ] || { echo "the program is not executable"; fail=1; }
case "$(file -b "$work/root/usr/bin/Kulissenhof")" in
    *", stripped"*) ;;
    *) echo "the program is not stripped: $(file -b "$work/root/usr/bin/Kulissenhof")"; fail=1 ;;
esac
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

# The snippet shows fontconfig fonts-wine's Tahoma and none of Wine's other fonts,
# and the system's font cache is made again when the package comes or goes.
cat >"$work/fonts.conf" <<XML
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <include>$work/root/usr/share/fontconfig/conf.avail/$tahoma_conf</include>
</fontconfig>
XML
tahoma=$(FONTCONFIG_FILE=$work/fonts.conf fc-match -f '%{file}' Tahoma)
[ "$tahoma" = /usr/share/wine/fonts/tahoma.ttf ] || { echo "fontconfig finds $tahoma for Tahoma"; fail=1; }
wine_fonts=$(FONTCONFIG_FILE=$work/fonts.conf fc-list -f '%{file}\n' | grep '^/usr/share/wine/fonts/' | sort | tr '\n' ' ')
[ "$wine_fonts" = "/usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf " ] \
    || { echo "fontconfig lists these of Wine's fonts: $wine_fonts"; fail=1; }
dpkg-deb -I "$deb" triggers 2>/dev/null | grep -q '^activate-noawait /usr/share/fonts$' \
    || { echo "the package does not activate the font cache's trigger"; fail=1; }

desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail=1
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail=1
# Errors fail; warnings are shown. Left on purpose: no-manual-page (a desktop
# program without command-line options).
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail=1

[ $fail -eq 0 ] && echo "1 passed, 0 failed"
exit $fail
