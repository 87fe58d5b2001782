#!/usr/bin/env bash
# Runs the package in one Pd host: unpacks the .dek into an empty externals
# folder, feeds the same input file through platform.pd there, and checks the
# recording against the reference routine.
#   run_platform.sh HOST RATE DIST WORK CHECKER CHANNELS [LIBPD_HOST]
# CHANNELS: 1 runs platform.pd; 3 runs multichannel.pd, three channels
# through one object on a multichannel connection (Pd 0.54 and later).
# DIST is the folder scripts/package.sh writes the .dek into. A missing
# package or host skips the test (exit 77) with a line saying what to run.
# HOST: debian (the Pd on PATH), arm64, armhf (Debian's Pd under qemu), pd,
# pd64 (Pd 0.56-5 built here), windows (under wine), libpd (LIBPD_HOST).
# The hosts come from scripts/hosts.sh under build/hosts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
host=$1 rate=$2 dist=$3 work=$4 checker=$5 channels=$6 libpd_host=${7:-}
hosts=$top/build/hosts

# The package's name for the build a host loads.
platform_of() {
    case "$1" in
    arm64) echo Linux-arm64-32 ;;
    armhf) echo Linux-armv7-32 ;;
    windows) echo Windows-amd64-32 ;;
    pd64) echo Linux-amd64-64 ;;
    *) echo Linux-amd64-32 ;;
    esac
}
skip() {
    echo "skipped: $*"
    exit 77
}
dek=$(ls "$dist"/marblit~*.dek 2>/dev/null | head -n 1) || true
[ -n "$dek" ] || skip "no package in $dist (scripts/package.sh writes it)"
case "$host" in
debian) command -v pd >/dev/null || skip "no pd on PATH" ;;
arm64 | armhf) [ -x "$hosts/debian-$host/root/usr/lib/puredata/bin/pd" ] ||
    skip "no Debian $host Pd (scripts/hosts.sh $host)" ;;
pd | pd64) [ -x "$hosts/$host/bin/pd" ] || skip "no Pd 0.56-5 '$host' (scripts/hosts.sh $host)" ;;
windows) [ -f "$hosts/windows/src/pd.com" ] || skip "no Windows Pd (scripts/hosts.sh windows)" ;;
libpd) [ -x "$libpd_host" ] || skip "no libpd host (scripts/hosts.sh libpd, then configure again)" ;;
esac
case "$dek" in
*"($(platform_of "$host"))"*) ;;
*) skip "the package holds no build for $host" ;;
esac

rm -rf "$work"
mkdir -p "$work/extra"
(cd "$work/extra" && cmake -E tar xf "$dek")
# Debian's Pd 0.53.1: the module must ask it only for what it exports, and
# no newer glibc than that release's systems have.
case "$host" in
debian) "$here/../check_imports.sh" "$work/extra/marblit~/marblit~.l_amd64" /usr/lib/puredata/bin/pd ;;
arm64) "$here/../check_imports.sh" "$work/extra/marblit~/marblit~.l_arm64" \
    "$hosts/debian-arm64/root/usr/lib/puredata/bin/pd" ;;
armhf) "$here/../check_imports.sh" "$work/extra/marblit~/marblit~.l_arm" \
    "$hosts/debian-armhf/root/usr/lib/puredata/bin/pd" ;;
esac
"$checker" make "$work/input.wav" "$channels"
bytes=4
[ "$host" = pd64 ] && bytes=8 # double samples are recorded whole
template=$here/platform.pd.in
[ "$channels" -gt 1 ] && template=$here/multichannel.pd.in
sed "s/@BYTES@/$bytes/" "$template" >"$work/platform.pd"

pd_args=(-nogui -noaudio -batch -noprefs -nrt -r "$rate" -path "$work/extra" -open platform.pd)
cd "$work"
status=0
case "$host" in
debian) timeout 120 pd "${pd_args[@]}" >console.log 2>&1 || status=$? ;;
arm64 | armhf)
    root=$hosts/debian-$host/root
    qemu=qemu-aarch64
    [ "$host" = armhf ] && qemu=qemu-arm
    timeout 300 "$qemu" -L "$root" "$root/usr/lib/puredata/bin/pd" "${pd_args[@]}" \
        >console.log 2>&1 || status=$?
    ;;
pd | pd64) timeout 120 "$hosts/$host/bin/pd" "${pd_args[@]}" >console.log 2>&1 || status=$? ;;
windows)
    # wine's own start-up lines (its sound drivers) are not Pd's console.
    WINEDEBUG=-all WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d" \
        WINEPREFIX=$hosts/wineprefix timeout 300 wine "$hosts/windows/src/pd.com" "${pd_args[@]}" \
        >console.log 2>&1 || status=$?
    ;;
libpd) timeout 120 "$libpd_host" "$work/extra" "$work" platform.pd "$rate" 3 >console.log 2>&1 ||
    status=$? ;;
*)
    echo "run_platform.sh: unknown host '$host'" >&2
    exit 2
    ;;
esac
cat console.log
if [ "$status" -ne 0 ]; then
    echo "FAIL: the $host host ended with status $status" >&2
    exit 1
fi
"$checker" check "$work/result.wav" "$work/input.wav" "$work/console.log"
