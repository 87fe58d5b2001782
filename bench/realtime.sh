#!/usr/bin/env bash
# Dropouts under level changes, in real time: JACK's dummy driver (a real
# audio server without a sound card) at RATE Hz with a period of PERIOD
# samples, Pd on it with COUNT equalizers on a sine, each taking CHANGES
# random level changes a second ("list BAND LEVEL"), and a JACK client
# (zero_periods) counting the periods of Pd's output that are all zeros,
# which is what Pd's JACK output gives when its scheduler falls behind.
# Once in plain mode, once in accurate mode; prints a line each.
#   bench/realtime.sh ZERO_PERIODS OBJECTS_DIR WORK_DIR [SECONDS] [COUNT] [CHANGES] [RATE] [PERIOD]
# A benchmark, not a test: the figures depend on the machine and its load.
set -euo pipefail
zero_periods=$1 seconds=${4:-10} count=${5:-8} changes=${6:-200} rate=${7:-48000} period=${8:-64}
objects=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
server=marblit-bench-$$

# The patch: a sine through COUNT equalizers (in MODE), summed, to the first
# output; a metro of CHANGES a second sends each a random band and level.
patch() { # MODE (0 plain, 1 accurate)
    local k n=0 base
    echo '#N canvas 0 50 900 600 10;'
    echo '#X obj 10 10 loadbang;'
    echo '#X msg 10 35 \; pd dsp 1;'
    echo '#X obj 10 60 osc~ 1000;'
    echo '#X obj 10 85 *~ 0.1;'
    echo '#X obj 10 400 dac~ 1;'
    echo "#X obj 300 10 metro $(awk -v c="$changes" 'BEGIN { printf "%g", 1000 / c }');"
    echo "#X msg 400 10 accurate $1;"
    local connections=(0 0 1 0 2 0 3 0 0 0 5 0 0 0 6 0)
    n=7
    for ((k = 0; k < count; ++k)); do
        base=$n
        echo "#X obj $((10 + 100 * k)) 200 marblit~;"   # base
        echo "#X obj $((10 + 100 * k)) 300 *~ 0.125;"   # base + 1
        echo "#X obj $((300 + 80 * k)) 60 t b b;"       # base + 2
        echo "#X obj $((300 + 80 * k)) 85 random 31;"   # base + 3
        echo "#X obj $((340 + 80 * k)) 110 random 241;" # base + 4
        echo "#X obj $((340 + 80 * k)) 135 expr \$f1 / 10 - 12;" # base + 5
        echo "#X obj $((300 + 80 * k)) 160 pack f f;"   # base + 6
        connections+=(3 0 $base 0 $base 0 $((base + 1)) 0 $((base + 1)) 0 4 0
            5 0 $((base + 2)) 0 $((base + 2)) 1 $((base + 4)) 0 $((base + 4)) 0 $((base + 5)) 0
            $((base + 5)) 0 $((base + 6)) 1 $((base + 2)) 0 $((base + 3)) 0
            $((base + 3)) 0 $((base + 6)) 0 $((base + 6)) 0 $base 0 6 0 $base 0)
        n=$((n + 7))
    done
    printf '#X connect %s %s %s %s;\n' "${connections[@]}"
}

jackd_pid= pd_pid=
cleanup() {
    [ -n "$pd_pid" ] && kill "$pd_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null
    wait 2>/dev/null || true
}
trap cleanup EXIT
export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$server" -d dummy -r "$rate" -p "$period" >"$work/jackd.log" 2>&1 &
jackd_pid=$!
sleep 1

echo "JACK dummy driver, $rate Hz, period $period; $count equalizers, each $changes level changes a second; $seconds s:"
for mode in 0 1; do
    patch "$mode" >"$work/realtime-$mode.pd"
    pd -nogui -jack -noprefs -nojackconnect -r "$rate" -path "$objects" \
        -open "$work/realtime-$mode.pd" >"$work/pd-$mode.log" 2>&1 &
    pd_pid=$!
    result=$("$zero_periods" pure_data:output_1 "$seconds") || { cat "$work/pd-$mode.log"; exit 1; }
    kill "$pd_pid" 2>/dev/null
    wait "$pd_pid" 2>/dev/null || true
    pd_pid=
    name=plain
    [ "$mode" = 1 ] && name=accurate
    echo "  $name: $result"
done
