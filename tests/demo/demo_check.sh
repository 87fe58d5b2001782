#!/usr/bin/env bash
# The demo's file mode as a user runs it: a WAV whose LIST chunk comes first,
# a stereo float WAV, a 16-bit AIFF, a 24-bit WAV, a FLAC file, a
# five-channel float WAV (every channel its own tone) and a float
# WAV whose samples span the float range (which reach the object unchanged),
# with a level written +12; each output checked channel by channel against
# the reference routine, and the console naming the file written with its
# signed peak; one file again with --accurate, against accurate mode. Then
# what it must refuse before Pd runs, each with its own line, a non-zero exit
# and no output: a level that is not a number, one the object refuses
# (800 dB), and 30 levels.
#   demo_check.sh CHECK_DEMO WORK BUILD OBJECTS
# BUILD: the build tree whose tools the demo uses, OBJECTS: its module's
# folder (the demo builds nothing itself here).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
demo=$here/../../scripts/demo.sh
check=$1 work=$2
rm -rf "$work"
mkdir -p "$work/out"
"$check" make "$work"
export MARBLIT_DEMO_OUT=$work/out MARBLIT_DEMO_BUILD=$3 MARBLIT_DEMO_OBJECTS=$4

levels=(3 0 0 0 0 -6 0 0 0 0 0 0 0 0 0 0 0 -12 0 0 +12 0 0 0 0 0 0 0 0 0 6)
plain=("${levels[@]/#+/}")
for input in list_first.wav stereo.wav mono.aiff stereo24.wav short.flac five.wav full_range.wav; do
    "$demo" "$work/$input" "${levels[@]}" >"$work/demo.log"
    cat "$work/demo.log"
    result=$work/out/${input%.*}-eq.wav
    "$check" check "$work/$input" "$result" "${plain[@]}"
    grep -q "pd: $result: biggest amplitude" "$work/demo.log" && grep -q "peak: [-+][0-9.]* dBFS" "$work/demo.log" ||
        { echo "FAIL: the console does not name $result and its peak" >&2; exit 1; }
done
grep -q "above full scale" "$work/demo.log" ||
    { echo "FAIL: the full-range file's output above full scale was not reported" >&2; exit 1; }

# Accurate mode on request: the same file, every channel against accurate mode.
"$demo" --accurate "$work/stereo.wav" "${levels[@]}" >"$work/demo.log"
cat "$work/demo.log"
grep -q "accurate mode" "$work/demo.log" || { echo "FAIL: the mode is not named" >&2; exit 1; }
"$check" check-accurate "$work/stereo.wav" "$work/out/stereo-eq.wav" "${plain[@]}"

refused() { # WHAT EXPECTED-MESSAGE LEVEL...
    local what=$1 expected=$2 bad=("${levels[@]}") status=0
    shift 2
    if [ $# -eq 1 ]; then bad[20]=$1; else bad=("$@"); fi
    rm -f "$work/out/mono-eq.wav"
    "$demo" "$work/mono.aiff" "${bad[@]}" >"$work/refused.log" 2>&1 || status=$?
    cat "$work/refused.log"
    if [ "$status" -eq 0 ] || ! grep -q "$expected" "$work/refused.log" ||
        grep -q "pd:" "$work/refused.log" || [ -e "$work/out/mono-eq.wav" ]; then
        echo "FAIL: $what was not refused before Pd with '$expected', a non-zero exit and no output" >&2
        exit 1
    fi
}
refused "a symbol level" "not a level in dB: 'loud'" loud
refused "an 800 dB level" "band 20's level 800 dB is refused" 800
refused "30 levels" "got 30 levels" "${levels[@]:1}"

echo "the demo's file mode equalizes every channel of every file and refuses bad levels"
