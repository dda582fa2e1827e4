#!/usr/bin/env bash
# Makes the Debian package from a build folder with Debian's own tools, as
# debhelper would: what cmake --install puts under /usr, in a folder of its own,
# the program stripped as dh_strip strips it, md5sums, the control file from
# packaging/control and packaging/changelog by dpkg-gencontrol (Depends from
# dpkg-shlibdeps, Installed-Size by dpkg's own rule, the same on every file
# system) and the archive by dpkg-deb, every file owned by root. With
# SOURCE_DATE_EPOCH set, every file and the archive carry that time.
#   deb.sh SOURCE-DIR BUILD-DIR OUT-DIR
set -euo pipefail
if [ $# -ne 3 ]; then
    sed -n '9s/^#   //p' "$0" >&2
    exit 2
fi
# Modes as Debian's, whatever the builder's umask.
umask 022
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/kulissenhof

quietly() { # COMMAND...: shows its output only if it fails
    "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
}
quietly env DESTDIR="$root" cmake --install "$build_dir" --prefix /usr
# dh_strip's way for programs: no symbols, no compiler's notes.
find "$root/usr/bin" -type f -exec strip --remove-section=.comment --remove-section=.note {} +
chmod -R u+rwX,go+rX,go-w "$root"

# dpkg-shlibdeps and dpkg-gencontrol read the package's metadata from a debian/ folder.
mkdir -p "$work/source/debian" "$root/DEBIAN"
cp "$source_dir/packaging/control" "$source_dir/packaging/changelog" "$work/source/debian/"
(
    cd "$work/source"
    quietly dpkg-shlibdeps -Tdebian/substvars "$root/usr/bin/Kulissenhof"
    quietly dpkg-gencontrol -pkulissenhof -Tdebian/substvars -fdebian/files -P"$root"
)
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
quietly dpkg-deb --root-owner-group --build "$root" "$out"
sed -n 's/^dpkg-deb: building package .* in .\(.*\)'"'"'\.$/\1/p' "$work/log"
