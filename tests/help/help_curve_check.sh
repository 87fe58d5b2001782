#!/usr/bin/env bash
# The help patch as a working equalizer, in the real host: a copy of it whose
# $0 names are made fixed (hlp-...), so that curve_driver.pd can reach them,
# runs with DSP on at 48000 Hz beside the driver; the checker then compares
# the curve it drew with what the object does.
#   help_curve_check.sh OBJECTS_DIR HELP_PATCH CHECKER WORK [PD]
# PD: the host (default: pd on PATH); a missing one skips (exit 77).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
objects=$1 help=$2 checker=$3 work=$4 pd=${5:-pd}
if ! command -v "$pd" >/dev/null; then
    echo "skipped: no Pd at $pd (scripts/hosts.sh pd builds Pd 0.56-5)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
sed 's/\\\$0-/hlp-/g' "$help" >"$work/help-copy.pd"
cp "$here/curve_driver.pd" "$work/"
cd "$work"
timeout 120 "$pd" -nogui -noaudio -batch -noprefs -nrt -r 48000 -path "$objects" \
    -open help-copy.pd -open curve_driver.pd >console.log 2>&1 ||
    { cat console.log; echo "FAIL: pd ended with an error" >&2; exit 1; }
cat console.log
# the driver also sends accurate 1 and 0 to the help's own send name, as
# its live example's switch does: nothing in the help may take them amiss
if grep -q -i "error" console.log; then
    echo "FAIL: the help patch posted an error" >&2
    exit 1
fi
"$checker" "$work" console.log
