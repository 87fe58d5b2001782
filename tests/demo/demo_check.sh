#!/usr/bin/env bash
# The demo's file mode as a user runs it: a WAV whose LIST chunk comes first,
# a stereo float WAV, a 16-bit AIFF, a 24-bit WAV, a FLAC file, a
# five-channel float WAV (every channel its own tone) and a float
# WAV whose samples span the float range (which reach the object unchanged),
# with a level written +12; each output checked channel by channel against
# the reference routine, and the console naming the file written with its
# signed peak; one file again with --accurate, against accurate mode. Then
# what it must refuse before Pd runs, each with its own line, a non-zero exit
# and no output: at every band, every malformed number and every level the
# object refuses; every count but 31; --accurate without a file; a file with
# no samples and one that is no sound file. And the forms it takes, at every
# band. (The checks alone run through MARBLIT_DEMO_CHECK_ONLY, which stops
# the demo before it renders.)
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
    result=$work/out/$input-plain-eq.wav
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
"$check" check-accurate "$work/stereo.wav" "$work/out/stereo.wav-accurate-eq.wav" "${plain[@]}"
# The plain run's output is still the plain one: the modes do not share a name.
"$check" check "$work/stereo.wav" "$work/out/stereo.wav-plain-eq.wav" "${plain[@]}"

# What the demo refuses, in full runs (they must stop before Pd and write
# nothing): ARGUMENTS... after the expected line.
refused() { # EXPECTED-MESSAGE ARGUMENT...
    local expected=$1 status=0
    shift
    rm -f "$work"/out/mono.aiff-*
    "$demo" "$@" >"$work/refused.log" 2>&1 || status=$?
    if [ "$status" -eq 0 ] || ! grep -q -F -- "$expected" "$work/refused.log" ||
        grep -q "pd:" "$work/refused.log" || compgen -G "$work/out/mono.aiff-*" >/dev/null; then
        cat "$work/refused.log"
        echo "FAIL: '$*' was not refused before Pd with '$expected', a non-zero exit and no output" >&2
        exit 1
    fi
}
refused "band 20's level 'loud' is not a level in dB" "$work/mono.aiff" "${levels[@]:0:20}" loud "${levels[@]:21}"
refused "band 20's level 800 dB is refused" "$work/mono.aiff" "${levels[@]:0:20}" 800 "${levels[@]:21}"
refused "got 30 levels" "$work/mono.aiff" "${levels[@]:1}"
refused "--accurate is for the file mode" --accurate
refused "holds no samples" "$work/empty.wav" "${levels[@]}"
refused "cannot read $work/not_sound.wav as a sound file" "$work/not_sound.wav" "${levels[@]}"

# The checks alone, at every band and in every form: each malformed or
# refused level at each band is refused naming that band; every count but 31
# is refused; every accepted form, at every band, is accepted.
check_only() { MARBLIT_DEMO_CHECK_ONLY=1 "$demo" "$@" 2>&1; }
bad_forms=(12dB loud 1.2.3 +-3 --3 1e . "" nan inf 0x10 " 3" "3 " 1,5 "+" "-" e5)
refused_levels=(800 770.64 1e9 1e39)
good_forms=(+12 -6.5 .5 5. 1e1 -1E-3 +0 -0 770.63 -1e30)
refused_at() { # BAND FORM EXPECTED: the form at that band, refused with that line
    local args=("${plain[@]}") said status
    args[$1]=$2
    said=$(check_only "$work/mono.aiff" "${args[@]}") && status=0 || status=$?
    if [ "$status" -eq 0 ] || [[ "$said" != *"$3"* ]]; then
        echo "FAIL: level '$2' at band $1 was not refused with '$3': $said" >&2
        exit 1
    fi
}
for ((band = 0; band < 31; ++band)); do
    for form in "${bad_forms[@]}"; do
        refused_at "$band" "$form" "band $band's level '$form' is not a level in dB"
    done
    for level in "${refused_levels[@]}"; do
        refused_at "$band" "$level" "band $band's level $level dB is refused"
    done
done
for form in "${good_forms[@]}"; do
    args=()
    for ((band = 0; band < 31; ++band)); do args+=("$form"); done
    said=$(check_only "$work/mono.aiff" "${args[@]}") ||
        { echo "FAIL: level '$form' at every band was refused: $said" >&2; exit 1; }
    said=$(check_only --accurate "$work/mono.aiff" "${args[@]}") && [[ "$said" == *"accurate mode"* ]] ||
        { echo "FAIL: --accurate with level '$form' was not accepted in accurate mode: $said" >&2; exit 1; }
done
for count in $(seq 0 30) 32 33 40; do
    args=()
    for ((k = 0; k < count; ++k)); do args+=(0); done
    said=$(check_only "$work/mono.aiff" "${args[@]}") && status=0 || status=$?
    if [ "$status" -eq 0 ] || [[ "$said" != *"got $count levels"* ]]; then
        echo "FAIL: $count levels were not refused as a wrong count: $said" >&2
        exit 1
    fi
done

echo "the demo's file mode equalizes every channel of every file, keeps each input and mode apart, and refuses bad levels at every band and in every form"
