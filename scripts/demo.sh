#!/usr/bin/env bash
# The equalizer at work in the real Pd host, offline.
#
#   scripts/demo.sh
#       Builds the module and renders scripts/demo/demo.pd: a sine sweep and
#       noise through a curve given as creation arguments and changed by
#       messages. Writes out/demo.wav (equalized) and out/demo-dry.wav. Then
#       measures the response curve: an impulse through the object for three
#       settings (scripts/demo/response.pd), its spectrum by FFTW, drawn by
#       gnuplot into out/response.png. Then measures how loud the object is
#       (scripts/demo/loudness.pd): a sine at the 1k band's centre through the
#       flat setting and through that band at six levels, printed as a table.
#   scripts/demo.sh [--accurate] INPUT L0 L1 ... L30
#       Equalizes every channel of INPUT (any file libsndfile reads: WAV,
#       AIFF, FLAC, ...; float samples reach the object unchanged, 16- and
#       24-bit ones exactly scaled), each through its own filters, with the
#       31 band levels in dB (band 0 = 20 Hz ... band 30 = 20 kHz; +12 means
#       12), in the object's plain mode, or with --accurate in its accurate
#       mode; writes out/NAME.EXT-MODE-eq.wav (song.flac in plain mode:
#       out/song.flac-plain-eq.wav, so that no other input or mode overwrites
#       it) as 32-bit float at the file's sample rate and reports its peak in
#       dBFS. An input with no samples is refused before Pd starts.
#
# Every render's peak is printed, with a warning when it is above full scale.
# MARBLIT_DEMO_CHECK_ONLY=1: the file mode checks its input and levels and
# stops there, before it builds or renders anything (the tests of its
# refusals).
# MARBLIT_DEMO_BUILD: a build tree of this project whose module (in its
# objects folder, MARBLIT_DEMO_OBJECTS) and tools are already built, used
# as it is (the tests); by default the demo builds its own, in build/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: scripts/demo.sh [[--accurate] INPUT L0 L1 ... L30]" >&2
    [ -n "${1:-}" ] && echo "demo.sh: $1" >&2
    exit 2
}
mode=plain
if [ "${1:-}" = "--accurate" ]; then
    mode=accurate
    shift
    [ $# -gt 0 ] || usage "--accurate is for the file mode: give it an INPUT and 31 levels"
fi
if [ $# -ne 0 ] && [ $# -ne 32 ]; then
    usage "got $(($# - 1)) levels after the input '$1'; the file mode takes exactly 31 (band 0 first)"
fi
levels=()
if [ $# -eq 32 ]; then
    input=$1
    shift
    [ -f "$input" ] || { echo "demo.sh: no such file: $input" >&2; exit 2; }
    input=$(cd "$(dirname "$input")" && pwd)/$(basename "$input")
    # A level is a plain number in dB; a leading + is dropped, since Pd
    # reads "+12" as a symbol, not a number.
    band=0
    for level in "$@"; do
        [[ "$level" =~ ^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$ ]] || {
            echo "demo.sh: band $band's level '$level' is not a level in dB (levels are numbers such as -6, 0 or +12)" >&2
            exit 2
        }
        levels+=("${level#+}")
        band=$((band + 1))
    done
fi

cd "$root"
if [ -n "${MARBLIT_DEMO_CHECK_ONLY:-}" ] && [ -n "${MARBLIT_DEMO_BUILD:-}" ]; then
    : # the checks below need the build's sound-file tool
elif [ -n "${MARBLIT_DEMO_CHECK_ONLY:-}" ]; then
    echo "demo.sh: MARBLIT_DEMO_CHECK_ONLY needs MARBLIT_DEMO_BUILD (a built tree)" >&2
    exit 2
fi
if [ -n "${MARBLIT_DEMO_BUILD:-}" ]; then
    build=$MARBLIT_DEMO_BUILD
    objects=${MARBLIT_DEMO_OBJECTS:-$root/objects}
else
    scripts/deps.sh build demo
    build=build/demo
    objects=$root/objects
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" \
        --target marblit_module marblit_sound_file marblit_response marblit_loudness >/dev/null
fi
tool=$build/marblit_sound_file
# A level the object would refuse (its gain not a finite number: from about
# 770.64 dB on) is refused here, before Pd starts.
# (The tool reads a level as Pd does; status 2: not a number at all.)
for ((band = 0; band < ${#levels[@]}; ++band)); do
    status=0
    "$tool" level "${levels[band]}" || status=$?
    if [ "$status" -eq 2 ]; then
        echo "demo.sh: band $band's level '${levels[band]}' is not a level in dB (levels are numbers such as -6, 0 or +12)" >&2
        exit 2
    elif [ "$status" -ne 0 ]; then
        echo "demo.sh: band $band's level ${levels[band]} dB is refused: [marblit~] takes levels whose gain is a finite number (below about 770.64 dB)" >&2
        exit 2
    fi
done
if [ ${#levels[@]} -eq 31 ]; then
    read -r rate channels frames < <("$tool" info "$input" 2>/dev/null) ||
        { echo "demo.sh: cannot read $input as a sound file" >&2; exit 2; }
    if [ "$channels" -lt 1 ] || [ "$channels" -gt 64 ]; then
        echo "demo.sh: $input has $channels channels; Pd reads 1 to 64" >&2
        exit 2
    fi
    if [ "$frames" -lt 1 ]; then
        echo "demo.sh: $input holds no samples: nothing to equalize, no output written" >&2
        exit 2
    fi
    if [ -n "${MARBLIT_DEMO_CHECK_ONLY:-}" ]; then
        echo "demo.sh: $input and its 31 levels are accepted ($mode mode)"
        exit 0
    fi
fi
# MARBLIT_DEMO_OUT: where the results go (the tests point it elsewhere).
out=${MARBLIT_DEMO_OUT:-$root/out}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Renders a patch in the real host, offline; any error line from Pd (a
# refused level, a file it cannot read, ...) ends the demo with a failure.
# Pd's lines name the files in the scratch folder: NAME=PATH pairs after the
# rate say which file each stands for.
render() { # PATCH RATE [NAME=PATH ...]
    local log=$work/console.log status=0 patch=$1 rate=$2 names=""
    shift 2
    local pair path
    for pair in "$@"; do
        path=${pair#*=}
        path=${path//\\/\\\\}
        path=${path//#/\\#}
        path=${path//&/\\&}
        names+="s#^${pair%%=*}:#$path:#;"
    done
    (cd "$work" && timeout 600 pd -nogui -noaudio -batch -noprefs -r "$rate" \
        -path "$objects" -open "$patch") >"$log" 2>&1 || status=$?
    sed "$names s/^/  pd: /" "$log"
    if [ "$status" -ne 0 ] || grep -q -i -E "error|couldn't create" "$log"; then
        echo "demo.sh: Pd reported an error while rendering $patch; no output written" >&2
        exit 1
    fi
}

# The file mode's patch for CHANNELS channels at RATE: every channel of
# input.wav through its own marblit~ with the given levels, into output.wav.
file_patch() {
    local n=$1 rate=$2 sources="" results="" resize="" k base x
    for ((k = 0; k < n; ++k)); do
        sources+=" source$k"
        results+=" result$k"
        resize+=" \\; result$k resize \\\$1"
    done
    echo '#N canvas 0 50 900 600 12;'
    echo "#X text 20 10 marblit~ offline: reads input.wav \\, equalizes each of its $n channels through its own marblit~ ($mode mode) with the same levels \\, writes output.wav and quits. Written by scripts/demo.sh.;"
    echo '#X obj 20 70 loadbang;'
    echo '#X obj 20 100 t b b b;'
    echo "#X msg 400 130 read -resize input.wav$sources;"
    echo '#X obj 400 160 soundfiler;'
    echo '#X obj 400 190 t f f;'
    echo "#X msg 500 220$resize;"
    echo "#X obj 400 250 / $(awk -v r="$rate" 'BEGIN { printf "%.6f", r / 1000 }');"
    echo '#X obj 400 280 + 50;'
    echo '#X obj 400 310 delay;'
    echo '#X msg 250 130 \; pd dsp 1;'
    echo '#X obj 400 340 t b b;'
    echo "#X msg 500 370 write -wave -bytes 4 -rate $rate output.wav$results;"
    echo '#X obj 500 400 soundfiler;'
    echo '#X msg 400 430 \; pd quit;'
    # After the text (object 0): loadbang 1, trigger 2, read 3, soundfiler 4,
    # length 5, resize 6, / 7, + 8, delay 9, dsp 10, trigger 11, write 12,
    # soundfiler 13, quit 14; then six objects a channel (its mode set with
    # the file's reading, before DSP starts).
    local connections=(1 0 2 0 2 2 3 0 3 0 4 0 4 0 5 0 5 1 6 0 5 0 7 0 7 0 8 0 8 0 9 0 2 1 10 0
        9 0 11 0 11 1 12 0 12 0 13 0 11 0 14 0)
    local on=0
    [ "$mode" = accurate ] && on=1
    for ((k = 0; k < n; ++k)); do
        base=$((15 + 6 * k)) x=$((20 + 150 * k))
        echo "#X obj $x 470 table source$k;"
        echo "#X obj $x 500 table result$k;"
        echo "#X obj $x 200 tabplay~ source$k;"
        echo "#X obj $x 260 marblit~ ${levels[*]};"
        echo "#X obj $x 320 tabwrite~ result$k;"
        echo "#X msg $((x + 60)) 230 accurate $on;"
        connections+=(2 0 $((base + 2)) 0 2 0 $((base + 4)) 0 $((base + 2)) 0 $((base + 3)) 0
            $((base + 3)) 0 $((base + 4)) 0 2 2 $((base + 5)) 0 $((base + 5)) 0 $((base + 3)) 0)
    done
    printf '#X connect %s %s %s %s;\n' "${connections[@]}"
}

if [ $# -eq 0 ]; then
    cp scripts/demo/demo.pd "$work/"
    render demo.pd 44100
    mv "$work/demo.wav" "$work/demo-dry.wav" "$out/"
    echo "Equalized: $out/demo.wav"
    echo "  $("$tool" peak "$out/demo.wav")"
    echo "Dry:       $out/demo-dry.wav"
    echo "  $("$tool" peak "$out/demo-dry.wav")"

    cp scripts/demo/response.pd "$work/"
    render response.pd 48000
    "$build/marblit_response" "$work/response.wav" "$work"
    gnuplot -e "dir='$work'" scripts/demo/response.gp
    gnuplot -e "dir='$work'" scripts/demo/modes.gp
    mv "$work/response.png" "$work/modes.png" "$out/"
    echo "Response:  $out/response.png (plain), $out/modes.png (the smile in both modes)"
    cp scripts/demo/loudness.pd "$work/"
    render loudness.pd 48000
    "$build/marblit_loudness" "$work/loudness.wav" plain
    # The same in accurate mode: every object of the patch told so at load.
    { cat scripts/demo/loudness.pd
      echo '#X obj 300 20 loadbang;'
      echo '#X msg 300 45 \; marblit-mode accurate 1;'
      echo '#X connect 35 0 36 0;'; } >"$work/loudness-accurate.pd"
    render loudness-accurate.pd 48000
    "$build/marblit_loudness" "$work/loudness.wav" accurate
else
    # Any file libsndfile reads (WAV with its chunks in any order, AIFF,
    # FLAC, ...), at its own rate and with all its channels, as the float
    # WAV Pd reads: float samples bit for bit, integer ones exactly scaled.
    "$tool" to-float "$input" "$work/input.wav"
    result=$out/$(basename "$input")-$mode-eq.wav
    file_patch "$channels" "$rate" >"$work/file.pd"
    render file.pd "$rate" "input.wav=$input" "output.wav=$result"
    mv "$work/output.wav" "$result"
    echo "Equalized: $result (32-bit float WAV, channels: $channels, $rate Hz, $mode mode)"
    echo "  $("$tool" peak "$result")"
fi
