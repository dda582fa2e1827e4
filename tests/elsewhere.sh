#!/usr/bin/env bash
# Runs a command as on another machine: FOLDER (the current one or one above
# it) on a file system of its own, a fresh tmpfs holding a copy of it, and the
# host's /usr/share/fontconfig/conf.avail with a large file that no build should
# read, where a link of an earlier package pointed to its font snippet. All
# of it in a mount namespace of the command's own: nothing outside sees it, and
# FOLDER on disk is as it was when the command ends. Where no such namespace
# can be made (a chroot), the command runs as it is, and a line says so.
#   elsewhere.sh FOLDER COMMAND...
set -euo pipefail
if [ $# -lt 2 ]; then
    sed -n '9s/^#   //p' "$0" >&2
    exit 2
fi
folder=$(realpath "$1")
shift
source "$(dirname "$0")/mountns.sh"
if [ ${#mount_namespace[@]} -eq 0 ]; then
    echo "elsewhere: no mount namespace of its own can be made here; the same file system and host files" >&2
    exec "$@"
fi
# shellcheck disable=SC2016 # expanded by the inner shell
exec "${mount_namespace[@]}" bash -ec '
    folder=$1
    shift
    disk=$(mktemp -d)
    mount --bind "$folder" "$disk"
    mount -t tmpfs -o mode=0755 tmpfs "$folder"
    cp -a "$disk/." "$folder/"
    umount "$disk"
    rmdir "$disk"
    fonts=/usr/share/fontconfig/conf.avail
    mkdir -p "$fonts"
    copy=$(mktemp -d)
    cp -a "$fonts/." "$copy/"
    mount -t tmpfs -o mode=0755 tmpfs "$fonts"
    cp -a "$copy/." "$fonts/"
    rm -rf "$copy"
    rm -f "$fonts/09-kulissenhof-tahoma.conf"
    { echo "<?xml version=\"1.0\"?><fontconfig><!--"; head -c 200000 /dev/zero | tr "\0" x; echo "--></fontconfig>"; } \
        >"$fonts/09-kulissenhof-tahoma.conf"
    # The path again, now through the tmpfs.
    cd -- "$PWD"
    exec "$@"
' bash "$folder" "$@"
