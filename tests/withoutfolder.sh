#!/usr/bin/env bash
# Runs a command where FOLDER is empty, as on a machine without the package
# that fills it: an empty tmpfs over it in a mount namespace of the command's
# own, which nothing outside sees. Where no such namespace can be made (a
# chroot), it says so and ends with 77, which CTest counts as skipped.
#   withoutfolder.sh FOLDER COMMAND...
set -euo pipefail
if [ $# -lt 2 ]; then
    sed -n '6s/^#   //p' "$0" >&2
    exit 2
fi
folder=$1
shift
[ -d "$folder" ] || { echo "withoutfolder: $folder is not a folder" >&2; exit 2; }
source "$(dirname "$0")/mountns.sh"
if [ ${#mount_namespace[@]} -eq 0 ]; then
    echo "withoutfolder: no mount namespace of its own can be made here; skipped" >&2
    exit 77
fi
exec "${mount_namespace[@]}" bash -c 'mount -t tmpfs -o mode=0755 tmpfs "$1" && shift && exec "$@"' bash "$folder" "$@"
