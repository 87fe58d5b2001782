#!/usr/bin/env bash
# Renders the same 16 channels offline in the real host three times: with
# marblit~, with marblit~ while every band glides, and built from Pd's own
# objects (31 [biquad~] and 31 [*~] per channel, summed); prints the CPU
# seconds each takes per second of audio.
#   bench/vanilla.sh MAKE_BENCH_PATCHES OBJECTS_DIR WORK_DIR [SECONDS] [RATE]
set -euo pipefail
make_patches=$1 seconds=${4:-60} rate=${5:-48000}
objects=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
channels=16
"$make_patches" "$work" "$channels" "$seconds" "$rate"

cpu_seconds() { # PATCH: user + system CPU seconds of one offline render
    # `times` in the subshell: its second line is the CPU time of its children.
    (cd "$work" && pd -nogui -noaudio -batch -noprefs -r "$rate" -path "$objects" -open "$1" \
        >"$1.log" 2>&1; times) | tail -n 1 |
        awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}

best() { # PATCH: the least CPU time of three renders
    local b="" t
    for _ in 1 2 3; do
        t=$(cpu_seconds "$1")
        if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
    done
    echo "$b"
}

m=$(best marblit.pd)
g=$(best gliding.pd)
v=$(best vanilla.pd)
if grep -q -i -E "couldn't create|error" "$work/marblit.pd.log" "$work/gliding.pd.log" \
    "$work/vanilla.pd.log"; then
    echo "vanilla.sh: the patches did not load cleanly:" >&2
    cat "$work/marblit.pd.log" "$work/gliding.pd.log" "$work/vanilla.pd.log" >&2
    exit 1
fi
echo
echo "$channels channels, $seconds s of audio at $rate Hz, rendered by pd -batch (best of 3):"
awk -v m="$m" -v g="$g" -v v="$v" -v s="$seconds" 'BEGIN {
    printf "| patch | CPU s per audio s |\n|---|---|\n"
    printf "| 16 x marblit~ | %.4f |\n", m / s
    printf "| 16 x marblit~, every band gliding | %.4f |\n", g / s
    printf "| 16 x (31 biquad~ + 31 *~) | %.4f |\n", v / s
    printf "marblit~ costs %.3f of the vanilla patch (%.1fx faster); gliding, %.2f times its cost at rest\n", m / v, v / m, g / m
}'
