#!/usr/bin/env bash
# The release (scripts/release.sh) made twice and compared: once from this
# checkout into release/ (or $RELEASE_DIR), once more as a rebuilder would
# (release.sh --check) from its files as a tarball holds them, unpacked with
# another umask into another repository's work tree at another path, on a file
# system of its own with a host file changed that no build may read, a year
# later by the clock, in another time zone and home; every file must come out
# the same bytes. What release.sh refuses: a tree not as committed, an untracked
# file, a changelog that does not fit. A stray file named as a generated one
# beside the sources changes nothing. Then the files themselves: the package's
# checks and a trial install, the hardening of the exe and of Uninstall.exe,
# under Wine the exe's icon, version block, manifest and closing
# (tst_program); and signed releases with a
# throw-away certificate: osslsigncode accepts exe and installer, the detached
# signatures attached to the unsigned files give the signed ones byte for byte,
# the signed exe runs, the signed installer installs it and a signed
# Uninstall.exe.
#
#   release.sh TST_PROGRAM.exe
set -euo pipefail
if [ $# -ne 1 ]; then
    sed -n '17s/^#   //p' "$0" >&2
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
    KULISSENHOF_SIGN_TIMESTAMP KULISSENHOF_SIGN_CAFILE SOURCE_DATE_EPOCH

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
timed() { # WHAT NAME COMMAND...: runs it quietly and says how long it took; shows its output if it fails
    local what=$1 name=$2 start status=0
    shift 2
    start=$(date +%s)
    "$@" >"$work/$name.log" 2>&1 || status=$?
    echo "$what: $(($(date +%s) - start)) s"
    [ $status -eq 0 ] || { cat "$work/$name.log"; echo "release: $name failed"; }
    return $status
}
files=(kulissenhof_*_amd64.deb Kulissenhof.exe Kulissenhof-*-win32.zip Kulissenhof-*-win32-setup.exe)
listed() { # DIR: the files SHA256SUMS lists, one a line
    sed 's/^[0-9a-f]\{64\}  //' "$1/SHA256SUMS"
}
# This checkout's files as they are, committed or not, as a tarball of them would hold them.
source_tar() {
    if [ -e .git ]; then
        git ls-files -z --cached --others --exclude-standard --deduplicate |
            while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
            tar -c --null -T -
    else
        tar -c --exclude='./build*' --exclude=./release .
    fi
}
unpack() { # DIR: the files unpacked there as a user with umask 077 would
    mkdir -p "$1"
    source_tar | (umask 077 && tar -x --no-same-permissions --no-same-owner -C "$1")
}
git_quiet() {
    git -c user.name=Kasse -c user.email=kasse@kulissenhof.invalid -c init.defaultBranch=main "$@"
}

# Refused before anything is built, each in a scratch repository of this checkout's files.
refused() { # WHAT EXPECTED_MESSAGE [ARGUMENT...]: release.sh in $scratch must refuse
    local what=$1 expected=$2
    shift 2
    rm -rf "$scratch/build-dist"
    if (cd "$scratch" && bash scripts/release.sh "$@") >"$work/refused.log" 2>&1; then
        cat "$work/refused.log"
        failed "release.sh did not refuse $what"
    elif ! grep -qF -- "$expected" "$work/refused.log"; then
        cat "$work/refused.log"
        failed "release.sh refused $what without saying \"$expected\""
    elif [ -e "$scratch/build-dist" ]; then
        failed "release.sh built something before it refused $what"
    fi
}
scratch=$work/scratch/kulissenhof
unpack "$scratch"
git_quiet -C "$scratch" init -q
git_quiet -C "$scratch" add -A
git_quiet -C "$scratch" commit -q -m release
echo "Umsatz" >>"$scratch/README.md"
refused "a modified tracked file" " M README.md"
git -C "$scratch" checkout -q README.md
# Named as the form's generated header, beside the form unit: a quoted include would find it first.
echo '#error stray' >"$scratch/app/UnitKulissenhof.layout.h"
refused "an untracked file" "?? app/UnitKulissenhof.layout.h"
rm "$scratch/app/UnitKulissenhof.layout.h"
refused "--check of a folder without sums" "no SHA256SUMS" --check "$work/nothing"
sed -i '1s/(1\.0\.0\.0)/(1.0.0.1)/' "$scratch/packaging/changelog"
git_quiet -C "$scratch" commit -q -a -m "changelog of another version"
refused "a changelog of another version" "is for 1.0.0.1"
git_quiet -C "$scratch" revert --no-edit HEAD >/dev/null
sed -i 's/^\( -- .*>  \).*$/\1Mon, 01 Jan 2035 12:00:00 +0000/' "$scratch/packaging/changelog"
git_quiet -C "$scratch" commit -q -a -m "changelog dated later"
refused "a changelog dated after its commit" "is dated after the commit"

# First build: this checkout, whatever is checked out.
first=$(realpath -m "${RELEASE_DIR:-$source_dir/release}")
timed "first release build" release-first env RELEASE_DIR="$first" bash scripts/release.sh --allow-uncommitted ||
    exit 1

# Second build: a rebuilder's, from the files as a tarball holds them, unpacked
# with umask 077 inside another repository (whose commit is of 2001) at another
# path, a year later by the clock (faketime shifts the times stat reports too),
# in another time zone and home; and on a file system of its own, with a host
# file changed that no build may read (tests/elsewhere.sh).
outer=$work/somewhere/else
mkdir -p "$outer" "$work/home"
git_quiet -C "$outer" init -q
GIT_AUTHOR_DATE=@1000000000 GIT_COMMITTER_DATE=@1000000000 git_quiet -C "$outer" commit -q --allow-empty -m 2001
copy=$outer/kulissenhof-1.0.0.0
unpack "$copy"
(cd "$copy" && umask 077 && timed "second release build (--check)" release-second \
    env RELEASE_DIR="$work/second" TZ=Pacific/Kiritimati HOME="$work/home" LANG=de_DE.UTF-8 \
    bash "$source_dir/tests/elsewhere.sh" "$outer" \
    faketime -f +365d bash scripts/release.sh --check "$first") || failed "the rebuild is not the same"
grep -q "no repository of its own" "$work/release-second.log" ||
    failed "release.sh inside another repository's work tree did not say whose time it takes"
grep -q "every file as the given SHA256SUMS says" "$work/release-second.log" ||
    failed "release.sh --check did not find every file the same"

for dir in "$first" "$work/second"; do
    (cd "$dir" && sha256sum --quiet -c SHA256SUMS) || failed "sha256sum -c fails in $dir"
    for pattern in "${files[@]}"; do
        # shellcheck disable=SC2086 # the pattern is meant to match
        [ "$(ls -d "$dir"/$pattern 2>/dev/null | wc -l)" -eq 1 ] || failed "not one $pattern in $dir"
    done
    [ "$(listed "$dir" | wc -l)" -eq ${#files[@]} ] || failed "SHA256SUMS in $dir does not list the ${#files[@]} files"
    grep -q '^ g++-mingw-w64-i686-posix (= ' "$dir"/Kulissenhof-*.buildinfo ||
        failed "no .buildinfo with the tools' versions in $dir"
done
while read -r file; do
    cmp -s "$first/$file" "$work/second/$file" || failed "$file differs between the two builds"
done < <(listed "$first")
cmp -s "$first/SHA256SUMS" "$work/second/SHA256SUMS" || failed "SHA256SUMS differs between the two builds"
cmp -s "$first"/Kulissenhof-*.buildinfo "$work/second"/Kulissenhof-*.buildinfo ||
    failed "the .buildinfo differs between the two builds"

# A rebuild that differs names the tool whose version differs from the given release's.
doctored=$work/doctored
cp -r "$first" "$doctored"
sed -i '1s/^./0/' "$doctored/SHA256SUMS"
sed -i 's/^ nsis (= [^)]*)/ nsis (= 2.51-1)/' "$doctored"/Kulissenhof-*.buildinfo
if bash scripts/release-compare.sh "$doctored" "$first" >"$work/compare.log" 2>&1 ||
    ! grep -q "nsis: 2.51-1 given, " "$work/compare.log" ||
    ! grep -q "^release: $(listed "$first" | head -n 1) differs" "$work/compare.log"; then
    cat "$work/compare.log"
    failed "a rebuild that differs does not name the file and the tool"
fi

# Files named as generated ones beside the sources (a layout with another caption,
# tables and moc output that do not compile) change nothing.
sed 's/Platz verkaufen/Platz verkaufen!/' "$source_dir/build-dist/windows/app/generated/UnitKulissenhof.layout.h" \
    >"$copy/app/UnitKulissenhof.layout.h"
for stray in vcl/unicodetables.inc vcl/qt/peers.moc vcl/qt/forms.moc; do
    echo '#error stray' >"$copy/$stray"
done
(cd "$copy" && timed "release build beside stray headers (--check)" release-stray \
    env RELEASE_DIR="$work/stray" bash scripts/release.sh --check "$first") ||
    failed "a stray file beside the sources changed the release"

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
bash tests/windows/pe_hardening.sh "$source_dir/build-dist/windows/packaging/windows/Uninstall.exe" \
    "$source_dir/build-dist/windows/packaging/windows/Uninstall.map" || failed "Uninstall.exe's hardening"

# Signed, once from PEM files and once from a PKCS#12 file with its password.
sign=$work/sign
mkdir -p "$sign"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$sign/key.pem" -out "$sign/cert.pem" -days 2 \
    -subj "/CN=Kulissenhof Test" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
openssl pkcs12 -export -inkey "$sign/key.pem" -in "$sign/cert.pem" -out "$sign/key.p12" -passout pass:Kasse >/dev/null 2>&1
rm "$copy/app/UnitKulissenhof.layout.h" "$copy/vcl/unicodetables.inc" "$copy/vcl/qt/peers.moc" "$copy/vcl/qt/forms.moc"
signed_dirs=()
for credentials in "KULISSENHOF_SIGN_CERT=$sign/cert.pem KULISSENHOF_SIGN_KEY=$sign/key.pem" \
                   "KULISSENHOF_SIGN_PKCS12=$sign/key.p12 KULISSENHOF_SIGN_PASSWORD=Kasse"; do
    signed=$work/signed-${#signed_dirs[@]}
    signed_dirs+=("$signed")
    # shellcheck disable=SC2086 # the credentials are words for env
    (cd "$copy" && timed "signed release build" "release-$(basename "$signed")" \
        env RELEASE_DIR="$signed" $credentials bash scripts/release.sh) || exit 1
    # What anyone can rebuild stays as it was; the signed files have sums of their own.
    for file in SHA256SUMS $(listed "$first"); do
        cmp -s "$first/$file" "$signed/$file" || failed "signing changed $file"
    done
    (cd "$signed/signed" && sha256sum --quiet -c SHA256SUMS) || failed "sha256sum -c fails for the signed files"
    setup=$(cd "$signed/signed" && ls Kulissenhof-*-win32-setup.exe)
    for file in Kulissenhof.exe "$setup"; do
        osslsigncode verify -CAfile "$sign/cert.pem" -in "$signed/signed/$file" >"$work/verify.log" 2>&1 ||
            { cat "$work/verify.log"; failed "osslsigncode does not accept the signed $file ($credentials)"; }
        [ -s "$signed/signed/$file.sig" ] || failed "no detached signature of $file ($credentials)"
    done
    [ -s "$signed/signed/Uninstall.exe.sig" ] || failed "no detached signature of Uninstall.exe ($credentials)"
    # The detached signature on the rebuilt exe gives the signed exe byte for byte, and back.
    rm -f "$work/attached.exe" "$work/unsigned.exe"
    osslsigncode attach-signature -sigin "$signed/signed/Kulissenhof.exe.sig" -CAfile "$sign/cert.pem" \
        -in "$work/second/Kulissenhof.exe" -out "$work/attached.exe" >"$work/attach.log" 2>&1 ||
        { cat "$work/attach.log"; failed "the signature does not attach to the rebuilt exe"; }
    cmp -s "$work/attached.exe" "$signed/signed/Kulissenhof.exe" ||
        failed "the rebuilt exe with the detached signature is not the signed exe"
    osslsigncode remove-signature -in "$signed/signed/Kulissenhof.exe" -out "$work/unsigned.exe" >/dev/null
    cmp -s "$work/unsigned.exe" "$first/Kulissenhof.exe" ||
        failed "the signed exe is more than the unsigned one with a signature"
    mkdir -p "$work/zip"
    (cd "$work/zip" && rm -f Kulissenhof.exe && cmake -E tar xf "$(ls "$signed"/signed/Kulissenhof-*-win32.zip)")
    cmp -s "$work/zip/Kulissenhof.exe" "$signed/signed/Kulissenhof.exe" || failed "the zip does not hold the signed exe"
done
# A rebuilder without the key: every signed file from the rebuilt ones and the detached signatures.
(cd "$copy" && timed "rebuild of the signed release (--check)" release-signed-check \
    env RELEASE_DIR="$work/signed-check" KULISSENHOF_SIGN_CAFILE="$sign/cert.pem" \
    bash scripts/release.sh --check "${signed_dirs[0]}") || failed "the signed files do not come again from a rebuild"
for file in Kulissenhof.exe "$(basename "$(ls "${signed_dirs[0]}"/signed/Kulissenhof-*-win32.zip)")" "$setup"; do
    cmp -s "${signed_dirs[0]}/signed/$file" "$work/signed-check/signed/$file" ||
        failed "signed/$file does not come again from a rebuild with its signature"
done

# Under Wine: the unsigned exe as released, and a signed one.
bash scripts/wine-env.sh up "$work/wine" >/dev/null
wine_up=1
for exe in "$first/Kulissenhof.exe" "${signed_dirs[0]}/signed/Kulissenhof.exe"; do
    bash scripts/wine-env.sh exec "$work/wine" "$tester" "Z:$exe" >"$work/program.log" 2>&1 ||
        { cat "$work/program.log"; failed "tst_program fails on $exe"; }
done
# The signed installer still passes its own integrity check and installs the signed exe.
signed_setup=$(ls "${signed_dirs[0]}"/signed/Kulissenhof-*-win32-setup.exe)
bash scripts/wine-env.sh exec "$work/wine" "$signed_setup" /S '/D=C:\Kulissenhof' >"$work/setup.log" 2>&1 ||
    { cat "$work/setup.log"; failed "the signed installer fails"; }
cmp -s "$work/wine/wine/drive_c/Kulissenhof/Kulissenhof.exe" "${signed_dirs[0]}/signed/Kulissenhof.exe" ||
    failed "the signed installer did not install the signed exe"
osslsigncode verify -CAfile "$sign/cert.pem" -in "$work/wine/wine/drive_c/Kulissenhof/Uninstall.exe" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; failed "the signed installer did not install a signed Uninstall.exe"; }

[ $fail -eq 0 ] && echo "release: reproducible, signed and checked: 1 passed, 0 failed"
exit $fail
