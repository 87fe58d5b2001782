#!/usr/bin/env bash
# What the panel abstraction costs: 8 instances rendered offline in the real
# host for SECONDS of audio, against 8 plain [marblit~] and against the same
# patch with nothing equalized; prints CPU seconds per audio second of one
# instance:
#   plain        [marblit~]
#   curve off    [marblit-ui~], the curve switched off (as it opens)
#   curve idle   [marblit-ui~], the curve on but no level changing
#   curve busy   [marblit-ui~], the curve on and a level changing every
#                second (it runs for 2 s after each change: all the time)
#   analyzer     [marblit-ui~], the curve off, its analyzer on (output and
#                input), as saved with the patch
#   bench/panel.sh OBJECTS_DIR WORK_DIR [SECONDS] [RATE]
set -euo pipefail
seconds=${3:-30} rate=${4:-48000}
objects=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
count=8

# PATCH OBJECT CHANGES [SAVED]: COUNT instances of OBJECT on noise, summed
# to a muted output; with CHANGES, each gets "list 17 <random level>" every
# second; SAVED: the settings saved after each (a panel's "#A saved" list).
patch() {
    local name=$1 object=$2 changes=$3 saved=${4:-} k n=0
    {
        echo '#N canvas 0 50 900 600 10;'
        echo '#X obj 10 10 loadbang;'
        echo "#X msg 10 30 \\; pd dsp 1;"
        echo "#X obj 100 10 delay $((seconds * 1000));"
        echo '#X msg 100 30 \; pd quit;'
        echo '#X obj 10 60 noise~;'
        echo '#X obj 10 500 *~ 0;'
        echo '#X obj 10 530 dac~;'
        echo '#X obj 200 60 metro 1000;'
        echo '#X obj 200 85 random 48;'
        echo '#X obj 200 110 - 24;'
        echo '#X msg 200 135 list 17 \$1;'
        n=11 # the first instance's index
        for ((k = 0; k < count; ++k)); do
            [ "$object" = none ] || echo "#X obj $((10 + 100 * k)) 200 $object;"
            [ -z "$saved" ] || echo "#A saved $saved;"
        done
        echo '#X connect 0 0 1 0;'
        echo '#X connect 0 0 2 0;'
        echo '#X connect 2 0 3 0;'
        echo '#X connect 5 0 6 0;'
        [ -n "$changes" ] && echo '#X connect 0 0 7 0;'
        echo '#X connect 7 0 8 0;'
        echo '#X connect 8 0 9 0;'
        echo '#X connect 9 0 10 0;'
        for ((k = 0; k < count; ++k)); do
            [ "$object" = none ] && continue
            echo "#X connect 4 0 $((n + k)) 0;"
            echo "#X connect $((n + k)) 0 5 0;"
            echo "#X connect 10 0 $((n + k)) 0;"
        done
    } >"$work/$name.pd"
}

cpu_seconds() { # FOLDER PATCH: user + system CPU seconds of one offline render
    (cd "$1" && pd -nogui -noaudio -batch -noprefs -r "$rate" -path "$objects" -open "$2" \
        >"$2.log" 2>&1; times) | tail -n 1 |
        awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}
best() { # FOLDER PATCH: the least of three renders
    local b="" t
    for _ in 1 2 3; do
        t=$(cpu_seconds "$1" "$2")
        if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
    done
    echo "$b"
}

# The curve switched on from the start: a copy of the panel whose switch
# starts on, in a folder of its own (found before the one in OBJECTS_DIR).
mkdir -p "$work/on"
sed 's/ tgl 15 0 \(\\$0-curve-on .*\) 0 1;$/ tgl 15 1 \1 1 1;/' "$objects/marblit-ui~.pd" \
    >"$work/on/marblit-ui~.pd"
cmp -s "$work/on/marblit-ui~.pd" "$objects/marblit-ui~.pd" &&
    { echo "panel.sh: could not switch the curve on in the copy" >&2; exit 1; }

patch none none ""
patch plain marblit~ ""
patch panel marblit-ui~ ""
cp "$work/panel.pd" "$work/on/idle.pd"
patch busy marblit-ui~ yes
mv "$work/busy.pd" "$work/on/busy.pd"
# saved: accurate, glide 20 ms, every level and the make-up gain 0 dB, the
# analyzer and its input on
flat=$(printf ' 0 0 0%.0s' $(seq 32))
patch analyzer marblit-ui~ "" "4 1 -20 320 0$flat 1 1"

base=$(best "$work" none.pd)
plain=$(best "$work" plain.pd)
off=$(best "$work" panel.pd)
idle=$(best "$work/on" idle.pd)
busy=$(best "$work/on" busy.pd)
analyzer=$(best "$work" analyzer.pd)
for log in "$work"/*.log "$work"/on/*.log; do
    if grep -q -i -E "couldn't create|error" "$log"; then
        cat "$log" >&2
        echo "panel.sh: $log shows errors" >&2
        exit 1
    fi
done
echo
echo "$count instances, $seconds s of audio at $rate Hz, pd -batch (best of 3), less the same patch"
echo "without them; CPU seconds per audio second of one instance:"
awk -v b="$base" -v p="$plain" -v o="$off" -v i="$idle" -v u="$busy" -v a="$analyzer" \
    -v s="$seconds" -v n="$count" 'BEGIN {
    d = s * n
    printf "| object | CPU s per audio s |\n|---|---|\n"
    printf "| [marblit~] | %.5f |\n", (p - b) / d
    printf "| [marblit-ui~], curve off | %.5f |\n", (o - b) / d
    printf "| [marblit-ui~], curve on, levels still | %.5f |\n", (i - b) / d
    printf "| [marblit-ui~], curve on, a level changing every second | %.5f |\n", (u - b) / d
    printf "| [marblit-ui~], curve off, analyzer on (output and input) | %.5f |\n", (a - b) / d
}'
