#!/usr/bin/env bash
# The release (scripts/release.sh) made twice and compared: once from this
# checkout into release/ (or $RELEASE_DIR), once more from a clone at another
# path on a tmpfs, with a host file changed that no build may read, three days
# later by the clock and in another time zone; every file that
# SHA256SUMS lists must come out the same bytes. Then the files themselves: the
# package's checks and a trial install, the exe's hardening and, under Wine,
# its icon, version block, manifest and closing (tst_program); and signed
# releases with a throw-away certificate: osslsigncode accepts exe and
# installer, the signed exe runs, the signed installer installs it, and what is
# not signed stays the same.
#
#   release.sh TST_PROGRAM.exe
set -euo pipefail
if [ $# -ne 1 ]; then
    sed -n '11s/^#   //p' "$0" >&2
    exit 2
fi
cd "$(dirname "$0")/.."
source_dir=$PWD
tester=$(realpath "$1")
work=$(mktemp -d /tmp/kulissenhof-release.XXXXXX)
wine_up=0
cleanup() {
    [ "$wine_up" -eq 0 ] || bash scripts/wine-env.sh down "$work/wine" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
unset KULISSENHOF_SIGN_CERT KULISSENHOF_SIGN_KEY KULISSENHOF_SIGN_PKCS12 KULISSENHOF_SIGN_PASSWORD \
    KULISSENHOF_SIGN_TIMESTAMP SOURCE_DATE_EPOCH

fail=0
failed() {
    echo "release: $*"
    fail=1
}
log_of() { # NAME COMMAND...: runs it quietly, shows its output if it fails
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; echo "release: $name failed"; exit 1; }
}
files=(kulissenhof_*_amd64.deb Kulissenhof.exe Kulissenhof-*-win32.zip Kulissenhof-*-win32-setup.exe)
listed() { # DIR: the files SHA256SUMS lists, one a line
    sed 's/^[0-9a-f]\{64\}  //' "$1/SHA256SUMS"
}

# First build: this checkout.
first=$(realpath -m "${RELEASE_DIR:-$source_dir/release}")
start=$(date +%s)
log_of release-first env RELEASE_DIR="$first" bash scripts/release.sh
echo "first release build: $(($(date +%s) - start)) s"

# Second build: a clone elsewhere with this checkout's changes, if any, later and in another zone.
clone=$work/somewhere/else/kulissenhof
git clone -q --no-hardlinks "$source_dir" "$clone"
git -C "$clone" checkout -q --detach "$(git rev-parse HEAD)"
git diff --binary HEAD | git -C "$clone" apply --allow-empty
git ls-files -z --others --exclude-standard | tar -c --null -T - | tar -x -C "$clone"
# faketime shifts the times stat reports as well; a later build sees its files' real times.
start=$(date +%s)
# On a file system of its own, with a host file that no build may read (tests/elsewhere.sh).
(cd "$clone" && log_of release-second env RELEASE_DIR="$work/second" TZ=Pacific/Kiritimati \
    NO_FAKE_STAT=1 bash "$source_dir/tests/elsewhere.sh" "$clone" faketime -f +3d bash scripts/release.sh)
echo "second release build: $(($(date +%s) - start)) s"

for dir in "$first" "$work/second"; do
    (cd "$dir" && sha256sum --quiet -c SHA256SUMS) || failed "sha256sum -c fails in $dir"
    for pattern in "${files[@]}"; do
        # shellcheck disable=SC2086 # the pattern is meant to match
        [ "$(ls -d "$dir"/$pattern 2>/dev/null | wc -l)" -eq 1 ] || failed "not one $pattern in $dir"
    done
    [ "$(listed "$dir" | wc -l)" -eq ${#files[@]} ] || failed "SHA256SUMS in $dir does not list the ${#files[@]} files"
done
while read -r file; do
    cmp -s "$first/$file" "$work/second/$file" || failed "$file differs between the two builds"
done < <(listed "$first")
cmp -s "$first/SHA256SUMS" "$work/second/SHA256SUMS" || failed "SHA256SUMS differs between the two builds"

# The package as before, with the hardening of Debian's own; it installs into a scratch root.
bash tests/package.sh --deb "$first"/kulissenhof_*_amd64.deb >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; failed "the package's checks"; }
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$first"/kulissenhof_*_amd64.deb >"$work/install.log" 2>&1 &&
    dpkg --root="$root" -s kulissenhof 2>/dev/null | grep -q '^Status: install ok installed$' ||
    { cat "$work/install.log"; failed "the package does not install"; }
apt-get install -s -q "$first"/kulissenhof_*_amd64.deb >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; failed "apt cannot install the package with its dependencies"; }

bash tests/windows/pe_hardening.sh "$first/Kulissenhof.exe" "$source_dir/build-dist/windows/Kulissenhof.map" ||
    failed "the exe's hardening"

# Signed, once from PEM files and once from a PKCS#12 file with its password.
sign=$work/sign
mkdir -p "$sign"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$sign/key.pem" -out "$sign/cert.pem" -days 2 \
    -subj "/CN=Kulissenhof Test" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
openssl pkcs12 -export -inkey "$sign/key.pem" -in "$sign/cert.pem" -out "$sign/key.p12" -passout pass:Kasse >/dev/null 2>&1
signed_dirs=()
for credentials in "KULISSENHOF_SIGN_CERT=$sign/cert.pem KULISSENHOF_SIGN_KEY=$sign/key.pem" \
                   "KULISSENHOF_SIGN_PKCS12=$sign/key.p12 KULISSENHOF_SIGN_PASSWORD=Kasse"; do
    signed=$work/signed-${#signed_dirs[@]}
    signed_dirs+=("$signed")
    # shellcheck disable=SC2086 # the credentials are words for env
    (cd "$clone" && log_of "release-$(basename "$signed")" env RELEASE_DIR="$signed" $credentials bash scripts/release.sh)
    (cd "$signed" && sha256sum --quiet -c SHA256SUMS) || failed "sha256sum -c fails for the signed files"
    cmp -s "$first"/kulissenhof_*_amd64.deb "$signed"/kulissenhof_*_amd64.deb ||
        failed "signing changed the Debian package"
    for file in Kulissenhof.exe "$(cd "$signed" && ls Kulissenhof-*-win32-setup.exe)"; do
        osslsigncode verify -CAfile "$sign/cert.pem" -in "$signed/$file" >"$work/verify.log" 2>&1 ||
            { cat "$work/verify.log"; failed "osslsigncode does not accept the signed $file ($credentials)"; }
    done
    rm -f "$work/unsigned.exe"
    osslsigncode remove-signature -in "$signed/Kulissenhof.exe" -out "$work/unsigned.exe" >/dev/null
    cmp -s "$work/unsigned.exe" "$first/Kulissenhof.exe" ||
        failed "the signed exe is more than the unsigned one with a signature"
    mkdir -p "$work/zip"
    (cd "$work/zip" && rm -f Kulissenhof.exe && cmake -E tar xf "$(ls "$signed"/Kulissenhof-*-win32.zip)")
    cmp -s "$work/zip/Kulissenhof.exe" "$signed/Kulissenhof.exe" || failed "the zip does not hold the signed exe"
done

# Under Wine: the unsigned exe as released, and a signed one.
bash scripts/wine-env.sh up "$work/wine" >/dev/null
wine_up=1
for exe in "$first/Kulissenhof.exe" "${signed_dirs[0]}/Kulissenhof.exe"; do
    bash scripts/wine-env.sh exec "$work/wine" "$tester" "Z:$exe" >"$work/program.log" 2>&1 ||
        { cat "$work/program.log"; failed "tst_program fails on $exe"; }
done
# The signed installer still passes its own integrity check and installs the signed exe.
signed_setup=$(ls "${signed_dirs[0]}"/Kulissenhof-*-win32-setup.exe)
bash scripts/wine-env.sh exec "$work/wine" "$signed_setup" /S '/D=C:\Kulissenhof' >"$work/setup.log" 2>&1 ||
    { cat "$work/setup.log"; failed "the signed installer fails"; }
cmp -s "$work/wine/wine/drive_c/Kulissenhof/Kulissenhof.exe" "${signed_dirs[0]}/Kulissenhof.exe" ||
    failed "the signed installer did not install the signed exe"

[ $fail -eq 0 ] && echo "release: reproducible, signed and checked: 1 passed, 0 failed"
exit $fail
