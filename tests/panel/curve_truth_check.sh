#!/usr/bin/env bash
# The panel's curve against the response, point by point: a new panel in
# typed_parent.pd, its curve switched on, steep settings through its inlet
# in both modes, each curve printed 4 s after its change, at 48000 Hz.
#   curve_truth_check.sh OBJECTS_DIR CHECKER WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
objects=$1 checker=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$here/typed_parent.pd" "$here/dollar.pd" "$work/"
"$checker" make-panel "$work"
cd "$work"
timeout 120 pd -nogui -noaudio -batch -noprefs -nrt -r 48000 -path "$objects" \
    -open panel_truth_driver.pd >console.log 2>&1 ||
    { cat console.log; echo "FAIL: pd ended with an error" >&2; exit 1; }
if grep -q -i "error" console.log; then
    cat console.log
    echo "FAIL: the panel posted an error" >&2
    exit 1
fi
"$checker" panel console.log 48000
