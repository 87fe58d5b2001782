#!/usr/bin/env bash
# The Debian packages scripts/package.sh writes: clean under lintian (an
# error fails, warnings are shown), each holding the marblit~/ folder for its
# own architecture under /usr/lib/pd/extra; and the amd64 package installed
# with dpkg, [marblit~] created by Debian's Pd from where it lands (no -path),
# its output equal to the reference routine's, then removed with dpkg.
#   deb_check.sh DIST WORK CHECKER
# Skips (exit 77) with a line where there are no packages, or dpkg cannot
# install here (not root), or the package is installed already.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$1 work=$2 checker=$3
skip() {
    echo "skipped: $*"
    exit 77
}
version=$(sed -n 's/^project(marblit VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
deb() { echo "$dist/pd-marblit_$version-1_$1.deb"; }
for arch in amd64 arm64 armhf; do
    [ -f "$(deb "$arch")" ] || skip "no $(deb "$arch") (scripts/package.sh writes it)"
done
command -v lintian >/dev/null || skip "no lintian (scripts/deps.sh test installs it)"
status=0

for arch in amd64 arm64 armhf; do
    report=$(lintian --pedantic "$(deb "$arch")" 2>/dev/null || true)
    [ -n "$report" ] && echo "$report"
    if grep -q '^E:' <<<"$report"; then
        echo "FAIL: lintian reports errors for $arch" >&2
        status=1
    fi
done

# NAME ARCH MACHINE: the file list and the module's processor
module_of() {
    case "$1" in
    amd64) echo "marblit~.l_amd64 X86-64" ;;
    arm64) echo "marblit~.l_arm64 AArch64" ;;
    armhf) echo "marblit~.l_arm ARM" ;;
    esac
}
rm -rf "$work"
mkdir -p "$work"
for arch in amd64 arm64 armhf; do
    read -r module machine <<<"$(module_of "$arch")"
    folder=./usr/lib/pd/extra/marblit~
    patches=$(cd "$here/../../patches" && ls ./*.pd ./*.txt | sed "s#^\./#$folder/#")
    expected=$(printf '%s\n' "$folder/LICENSE" "$folder/README.md" $patches \
        "$folder/marblit~-meta.pd" "$folder/$module" "$folder/marblit-rta~.${module#marblit~.}" \
        ./usr/share/doc/pd-marblit/changelog.Debian.gz ./usr/share/doc/pd-marblit/copyright | sort)
    files=$(dpkg-deb -c "$(deb "$arch")" | awk '$1 !~ /^d/ {print $6}' | sort)
    if [ "$files" != "$expected" ]; then
        echo "FAIL: the $arch package's files:" >&2
        diff <(echo "$expected") <(echo "$files") >&2 || true
        status=1
    fi
    [ "$(dpkg-deb -f "$(deb "$arch")" Architecture)" = "$arch" ] ||
        { echo "FAIL: the $arch package is for another architecture" >&2; status=1; }
    grep -q 'puredata-core | puredata' <<<"$(dpkg-deb -f "$(deb "$arch")" Depends)" ||
        { echo "FAIL: the $arch package does not depend on Debian's Pd" >&2; status=1; }
    dpkg-deb -x "$(deb "$arch")" "$work/$arch"
    readelf -h "$work/$arch/$folder/$module" | grep -q "Machine:.*$machine" ||
        { echo "FAIL: $module in the $arch package is not for $machine" >&2; status=1; }
    echo "$arch: $(wc -l <<<"$files") files, $module for $machine"
done
[ "$status" -eq 0 ] || exit 1

# Installed, in Debian's Pd with no search path of its own.
[ "$(id -u)" -eq 0 ] || skip "installing with dpkg needs root"
dpkg-query -W -f='${Status}' pd-marblit 2>/dev/null | grep -q "install ok installed" &&
    skip "pd-marblit is installed on this machine already: not touched"
command -v pd >/dev/null || skip "no Debian Pd (apt install puredata-core)"
trap 'dpkg -r pd-marblit >/dev/null 2>&1 || true' EXIT
dpkg -i "$(deb amd64)" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
[ -f /usr/lib/pd/extra/marblit~/marblit~.l_amd64 ] || { echo "FAIL: not installed where Pd looks" >&2; exit 1; }
"$checker" make "$work/input.wav" 1
sed "s/@BYTES@/4/" "$here/../platforms/platform.pd.in" >"$work/platform.pd"
(cd "$work" && timeout 120 pd -nogui -noaudio -batch -noprefs -nrt -r 48000 -open platform.pd \
    >console.log 2>&1) || { cat "$work/console.log" >&2; echo "FAIL: Pd ended badly" >&2; exit 1; }
cat "$work/console.log"
"$checker" check "$work/result.wav" "$work/input.wav" "$work/console.log"
dpkg -r pd-marblit >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
trap - EXIT
[ ! -e /usr/lib/pd/extra/marblit~ ] || { echo "FAIL: dpkg -r left /usr/lib/pd/extra/marblit~" >&2; exit 1; }
echo "amd64: installed with dpkg, found by Pd with no -path, equal to the reference, removed again"
