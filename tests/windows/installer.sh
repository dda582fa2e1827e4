#!/usr/bin/env bash
# The Windows installer in a fresh Wine of its own (German): makes it with
# CPack, opens and cancels its wizard, installs it silently, checks the program
# and its entries in their installed places, tries to uninstall and install over
# it while it runs, uninstalls it silently through its registered command,
# installs into new nested folders and uninstalls from there (once with %TEMP%
# on another file system, which Wine takes for another volume), and finds no
# file and no registry value more than before, but for the files Windows
# deletes at the next restart.
#
#   installer.sh DIR CPACK CPACK-CONFIG PROGRAM.exe TST_INSTALLER.exe
set -euo pipefail

if [ $# -ne 5 ]; then
    sed -n '9s/^#   //p' "$0" >&2
    exit 2
fi
dir=$1 cpack=$2 config=$3 program=$4 tester=$5
env_script=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-env.sh

fail() {
    echo "installer.sh: $*" >&2
    exit 1
}

rm -rf "$dir/package"
mkdir -p "$dir/package"
"$cpack" -G NSIS --config "$config" -B "$dir/package" >"$dir/cpack.log" 2>&1 ||
    { cat "$dir/cpack.log" >&2; fail "cpack -G NSIS failed"; }
setup=$(find "$dir/package" -maxdepth 1 -name 'Kulissenhof-*-win32-setup.exe')
[ -n "$setup" ] || fail "cpack made no Kulissenhof-*-win32-setup.exe"
echo "made $(basename "$setup"): $(stat -c %s "$setup") bytes"

export WINE_LOCALE=${WINE_LOCALE:-de_DE.UTF-8}
other_volume=$(mktemp -d /dev/shm/kulissenhof-temp.XXXXXX)
trap '"$env_script" down "$dir/wine-env"; rm -rf "$other_volume"' EXIT
# Killed on its timeout, it still takes its Wine and display down.
trap 'exit 1' TERM INT
"$env_script" up "$dir/wine-env"
eval "$("$env_script" env "$dir/wine-env" | grep '^export WINEPREFIX=')"
wine() { "$env_script" exec "$dir/wine-env" "$@"; }
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }

[ "$(stat -c %d "$other_volume")" != "$(stat -c %d "$WINEPREFIX/drive_c")" ] ||
    fail "$other_volume is on the file system of $WINEPREFIX: another volume is needed for %TEMP%"
# What Windows deletes at the next restart (MoveFileEx's list), as paths of the C: drive.
deleted_at_restart() {
    { wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null || true; } |
        sed -n 's/^ *PendingFileRenameOperations *REG_MULTI_SZ *//p' | sed 's/\\0/\n/g' |
        sed -n 's/^\\??\\C:\(\\.*[^\\]\)\\*$/.\1/p' | tr '\\' /
}
# Every file of the prefix's C: drive but those; the uninstaller that waited
# for NSIS's is moved into %TEMP% and deleted from there.
files() {
    (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort | grep -vxF -f <(deleted_at_restart))
}
# The machine's and the user's Software keys as text, without Wine's own
# keys, where it keeps settings of the moment such as the mouse's.
registry() {
    local hive
    for hive in HKLM HKCU; do
        wine reg export "$hive\\Software" "$(windows_path "$dir/$hive.reg")" /y >/dev/null
        iconv -f UTF-16 -t UTF-8 "$dir/$hive.reg" | tr -d '\r' |
            awk '/^\[/ { wine = ($0 ~ /^\[HKEY_[A-Z_]+\\Software\\Wine[\\\]]/) } !wine'
    done
}
files >"$dir/files-before"
registry >"$dir/registry-before"

wine "$tester" -ts=wizard "$(windows_path "$setup")"

wine "$setup" /S || fail "the silent install ended with exit code $?"
installed=$WINEPREFIX/drive_c/Program\ Files/Kulissenhof/Kulissenhof.exe
cmp "$program" "$installed" || fail "the installed Kulissenhof.exe is not the one built"
wine "$tester" -ts=installed
wine "$tester" -ts=running "$(windows_path "$setup")"

wine "$tester" -ts=uninstall
KULISSENHOF_OTHER_VOLUME=$(windows_path "$other_volume") wine "$tester" -ts=nested "$(windows_path "$setup")"
files >"$dir/files-after"
registry >"$dir/registry-after"
status=0
diff -u "$dir/files-before" "$dir/files-after" || { echo "installer.sh: files left behind (+) or lost (-)" >&2; status=1; }
diff -u "$dir/registry-before" "$dir/registry-after" || { echo "installer.sh: the registry differs" >&2; status=1; }
[ $status -ne 0 ] || echo "installed, started, closed and uninstalled without a trace: $(basename "$setup")"
exit $status
