#!/usr/bin/env bash
# The demo's file mode as a user runs it: a WAV whose LIST chunk comes first,
# a stereo float WAV, a 16-bit AIFF, a 24-bit WAV, a FLAC file, a
# five-channel float WAV (every channel its own tone) and a float
# WAV whose samples span the float range (which reach the object unchanged),
# with a level written +12; each output checked channel by channel against
# the reference routine, and the console naming the file written with its
# peak. Then what it must
# refuse: a level that is not a number (before Pd runs) and one that Pd's
# object refuses (800 dB), both with a message, a non-zero exit and no output.
#   demo_check.sh CHECK_DEMO WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
demo=$here/../../scripts/demo.sh
check=$1 work=$2
rm -rf "$work"
mkdir -p "$work/out"
"$check" make "$work"
export MARBLIT_DEMO_OUT=$work/out

levels=(3 0 0 0 0 -6 0 0 0 0 0 0 0 0 0 0 0 -12 0 0 +12 0 0 0 0 0 0 0 0 0 6)
plain=("${levels[@]/#+/}")
for input in list_first.wav stereo.wav mono.aiff stereo24.wav short.flac five.wav full_range.wav; do
    "$demo" "$work/$input" "${levels[@]}" >"$work/demo.log"
    cat "$work/demo.log"
    result=$work/out/${input%.*}-eq.wav
    "$check" check "$work/$input" "$result" "${plain[@]}"
    grep -q "pd: $result: biggest amplitude" "$work/demo.log" && grep -q "peak: .* dBFS" "$work/demo.log" ||
        { echo "FAIL: the console does not name $result and its peak" >&2; exit 1; }
done
grep -q "above full scale" "$work/demo.log" ||
    { echo "FAIL: the full-range file's output above full scale was not reported" >&2; exit 1; }

refused() { # WHAT EXPECTED-MESSAGE LEVEL
    local bad=("${levels[@]}") status=0
    bad[20]=$3
    rm -f "$work/out/mono-eq.wav"
    "$demo" "$work/mono.aiff" "${bad[@]}" >"$work/refused.log" 2>&1 || status=$?
    cat "$work/refused.log"
    if [ "$status" -eq 0 ] || ! grep -q "$2" "$work/refused.log" || [ -e "$work/out/mono-eq.wav" ]; then
        echo "FAIL: $1 was not refused with '$2', a non-zero exit and no output" >&2
        exit 1
    fi
}
refused "a symbol level" "not a level in dB: 'loud'" loud
refused "an 800 dB level" "Pd reported an error" 800
echo "the demo's file mode equalizes every channel of every file and refuses bad levels"
