#!/usr/bin/env bash
# The analyzer's accuracy at one rate in the real host: the checker writes
# the plan and the noises, Pd plays tests/analyzer/rta.pd, the checker reads
# its console.
#   rta_check.sh CHECK_RTA RUN_PATCH OBJECTS WORK RATE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$1 run_patch=$2 objects=$3 work=$4 rate=$5
mkdir -p "$work-input"
"$check" make "$work-input" "$rate"
status=0
MARBLIT_PD_TIMEOUT=600 MARBLIT_PATCH_FILES="$work-input/sequence.txt $work-input/pink.wav $work-input/white.wav" \
    "$run_patch" "$objects" "$work" "$here/rta.pd" -r "$rate" >/dev/null || status=$?
[ "$status" -eq 0 ] || { tail -20 "$work/console.log"; exit 1; }
"$check" check "$work/console.log" "$rate" || status=$?
rm -f "$work-input"/*.wav "$work"/*.wav
exit "$status"
