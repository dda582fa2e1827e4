#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and checks what lands where.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") \
    || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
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
[ -x "$work/root/usr/bin/Kulissenhof" ] || { echo "the program is not executable"; fail=1; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins fonts-wine; do
    case "$depends" in *"$needed"*) ;; *) echo "Depends lacks $needed: $depends"; fail=1 ;; esac
done
[ "$(dpkg-deb -f "$deb" Version)" = "1.0.0.0" ] || { echo "package version is not 1.0.0.0"; fail=1; }

desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail=1
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail=1

[ $fail -eq 0 ] && echo "1 passed, 0 failed"
exit $fail
