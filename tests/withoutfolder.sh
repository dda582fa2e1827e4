#!/usr/bin/env bash
# Runs a command where FOLDER is empty, as on a machine without the package
# that fills it: an empty tmpfs over it in a mount namespace of the command's
# own, which nothing outside sees. Root makes the namespace itself; anyone else
# through a user namespace.
#   withoutfolder.sh FOLDER COMMAND...
set -euo pipefail
if [ $# -lt 2 ]; then
    sed -n '5s/^#   //p' "$0" >&2
    exit 2
fi
folder=$1
shift
[ -d "$folder" ] || { echo "withoutfolder: $folder is not a folder" >&2; exit 2; }
if [ "$(id -u)" -eq 0 ]; then
    namespace=(unshare --mount --propagation private)
else
    namespace=(unshare --map-root-user --mount --propagation private)
fi
exec "${namespace[@]}" bash -c 'mount -t tmpfs -o mode=0755 tmpfs "$1" && shift && exec "$@"' bash "$folder" "$@"
