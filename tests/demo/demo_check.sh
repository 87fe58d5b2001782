#!/usr/bin/env bash
# The demo's file mode as a user runs it: a WAV whose LIST chunk comes first,
# a stereo float WAV and a 16-bit AIFF, with a level written +12; each output
# checked channel by channel against the reference routine. Then what it must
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
for input in list_first.wav stereo.wav mono.aiff; do
    "$demo" "$work/$input" "${levels[@]}"
    "$check" check "$work/$input" "$work/out/${input%.*}-eq.wav" "${plain[@]}"
done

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
