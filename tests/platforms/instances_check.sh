#!/usr/bin/env bash
# The package in libpd built for several instances (PDINSTANCE, PDTHREADS),
# against single-instance libpd: instances.pd runs in each instance of one
# process (level changes, glides, a glide changed midway, a mode switch
# reversed during its fade, the patch closed and opened again halfway), and
# each instance's output must equal, bit for bit, the single-instance run at
# its rate:
#  - three instances interleaved a block at a time on one thread, two at
#    48 kHz and one at 44.1 kHz;
#  - five on five threads at once, at both rates;
#  - eight on eight threads at one rate.
#   instances_check.sh DIST WORK SINGLE_HOST MULTI_HOST
# A missing package or host skips the test (exit 77) with a line saying so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$1 work=$2 single=$3 multi=$4
skip() {
    echo "skipped: $*"
    exit 77
}
dek=$(ls "$dist"/marblit~*.dek 2>/dev/null | head -n 1) || true
[ -n "$dek" ] || skip "no package in $dist (scripts/package.sh writes it)"
[ -x "$single" ] || skip "no single-instance libpd host (scripts/hosts.sh libpd, then configure again)"
[ -x "$multi" ] || skip "no multi-instance libpd host (scripts/hosts.sh libpd-multi, then configure again)"
rm -rf "$work"
mkdir -p "$work/extra"
(cd "$work/extra" && cmake -E tar xf "$dek")
cp "$here/instances.pd" "$work/"
cd "$work"
seconds=1.5
run() { # HOST PREFIX MODE RATE...
    local host=$1 prefix=$2
    shift 2
    timeout 120 "$host" "$work/extra/marblit~" "$work" instances.pd "$seconds" "$prefix" "$@" \
        >"$prefix.log" 2>&1 ||
        { cat "$prefix.log"; echo "FAIL: $prefix: the host ended badly" >&2; exit 1; }
    if grep -q -i -E 'error|couldn.t create' "$prefix.log"; then
        cat "$prefix.log"
        echo "FAIL: $prefix: errors in the console" >&2
        exit 1
    fi
}
run "$single" single-44100 one-thread 44100
run "$single" single-48000 one-thread 48000
check() { # PREFIX RATE... (each instance's rate, in order)
    local prefix=$1 k=0
    shift
    for rate in "$@"; do
        cmp -s "$prefix-$k.f32" "single-$rate-0.f32" ||
            { echo "FAIL: $prefix: instance $k (at $rate Hz) differs from the single-instance run" >&2; exit 1; }
        k=$((k + 1))
    done
    echo "$prefix: $k instances, each the single-instance run's bits"
}
run "$multi" one-thread one-thread 48000 48000 44100
check one-thread 48000 48000 44100
run "$multi" five-threads threads 48000 44100 48000 44100 48000
check five-threads 48000 44100 48000 44100 48000
run "$multi" eight-threads threads 48000 48000 48000 48000 48000 48000 48000 48000
check eight-threads 48000 48000 48000 48000 48000 48000 48000 48000
