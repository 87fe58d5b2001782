#!/usr/bin/env bash
# The help patch's curves against the response, point by point: a copy of
# the help with its $0 names fixed (hlp-...) beside the driver the checker
# writes, at 48000 Hz in the real host.
#   curve_truth_check.sh OBJECTS_DIR HELP_PATCH CHECKER WORK
set -euo pipefail
objects=$1 help=$2 checker=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
sed 's/\\\$0-/hlp-/g' "$help" >"$work/help-copy.pd"
"$checker" make "$work"
cd "$work"
timeout 120 pd -nogui -noaudio -batch -noprefs -nrt -r 48000 -path "$objects" \
    -open help-copy.pd -open truth_driver.pd >console.log 2>&1 ||
    { cat console.log; echo "FAIL: pd ended with an error" >&2; exit 1; }
"$checker" check console.log 48000
