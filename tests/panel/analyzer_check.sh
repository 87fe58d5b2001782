#!/usr/bin/env bash
# The panel's analyzer against marblit-rta~ objects on the same signals
# (analyzer.pd, at 48000 Hz): a panel with two bands moved, its analyzer and
# input switched on with the objects; 1 s of noise later each array the
# panel keeps (output levels, peaks, input levels) is what its object
# reported, and each drawn array is that held to the frame (-47.8 to 0 dB).
#   analyzer_check.sh OBJECTS_DIR WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
objects=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cp "$here/analyzer.pd" "$here/dollar.pd" "$work/"
cd "$work"
timeout 120 pd -nogui -noaudio -batch -noprefs -nrt -r 48000 -path "$objects" -open analyzer.pd \
    >console.log 2>&1 || { cat console.log; echo "FAIL: pd ended with an error" >&2; exit 1; }
grep -q -i "error" console.log && { cat console.log; echo "FAIL: an error in the console" >&2; exit 1; }
line() { grep "^print: $1 " console.log | cut -d' ' -f3-; }
status=0
for name in rta-output rta-peaks rta-input; do
    panel=$(line "panel-$name") object=$(line "object-$name")
    if [ -z "$object" ] || [ "$(echo "$object" | wc -w)" -ne 31 ] || [ "$panel" != "$object" ]; then
        echo "FAIL: the panel's $name is '$panel', its object reported '$object'" >&2
        status=1
    fi
    paste <(line "panel-$name" | tr ' ' '\n') <(line "panel-$name-shown" | tr ' ' '\n') |
        awk '{ c = $1 < -47.8 ? -47.8 : $1 > 0 ? 0 : $1; if (c - $2 > 1e-4 || $2 - c > 1e-4) bad = 1 }
             END { exit bad || NR != 31 }' ||
        { echo "FAIL: the drawn $name is not its levels held to -47.8 to 0 dB" >&2; status=1; }
done
[ "$(line panel-rta-output)" != "$(line panel-rta-input)" ] ||
    { echo "FAIL: the output's levels are the input's, though two bands moved" >&2; status=1; }
[ "$status" -eq 0 ] && echo "the panel's analyzer arrays are its objects' readings, drawn inside the frame"
exit "$status"
