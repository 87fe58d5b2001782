#!/usr/bin/env bash
# The equalizer at work in the real Pd host, offline.
#
#   scripts/demo.sh
#       Builds the module and renders scripts/demo/demo.pd: a sine sweep and
#       noise through a curve given as creation arguments and changed by
#       messages. Writes out/demo.wav (equalized) and out/demo-dry.wav. Then
#       measures the response curve: an impulse through the object for three
#       settings (scripts/demo/response.pd), its spectrum by FFTW, drawn by
#       gnuplot into out/response.png.
#   scripts/demo.sh INPUT.wav L0 L1 ... L30
#       Equalizes the first channel of INPUT.wav with the 31 band levels in dB
#       (band 0 = 20 Hz ... band 30 = 20 kHz) and writes out/INPUT-eq.wav as
#       32-bit float at the file's sample rate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

usage() {
    echo "usage: scripts/demo.sh [INPUT.wav L0 L1 ... L30]" >&2
    exit 2
}
if [ $# -ne 0 ] && [ $# -ne 32 ]; then
    usage
fi
if [ $# -eq 32 ]; then
    input=$1
    shift
    [ -f "$input" ] || { echo "demo.sh: no such file: $input" >&2; exit 2; }
    for level in "$@"; do
        [[ "$level" =~ ^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$ ]] ||
            { echo "demo.sh: not a level in dB: '$level'" >&2; exit 2; }
    done
fi

if [ $# -eq 0 ]; then
    scripts/deps.sh build demo
else
    scripts/deps.sh build
fi
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=OFF >/dev/null
cmake --build build/demo -j "$(nproc)" --target marblit_module >/dev/null
mkdir -p out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { # PATCH RATE
    (cd "$work" && timeout 600 pd -nogui -noaudio -batch -noprefs -r "$2" \
        -path "$root/objects" -open "$1") 2>&1 | sed 's/^/  pd: /'
}

if [ $# -eq 0 ]; then
    cp scripts/demo/demo.pd "$work/"
    render demo.pd 44100
    mv "$work/demo.wav" "$work/demo-dry.wav" out/
    echo "Equalized: $root/out/demo.wav"
    echo "Dry:       $root/out/demo-dry.wav"

    cmake --build build/demo -j "$(nproc)" --target marblit_response >/dev/null
    cp scripts/demo/response.pd "$work/"
    render response.pd 48000
    build/demo/marblit_response "$work/response.wav" "$work"
    gnuplot -e "dir='$work'" scripts/demo/response.gp
    mv "$work/response.png" out/
    echo "Response:  $root/out/response.png"
else
    # The sample rate from the WAV header (the fmt chunk right after RIFF/WAVE).
    rate=$(od -An -tu4 -j24 -N4 "$input" | tr -d ' ')
    [[ "$rate" =~ ^[0-9]+$ ]] && [ "$rate" -ge 1000 ] && [ "$rate" -le 768000 ] ||
        { echo "demo.sh: cannot read a sample rate from $input" >&2; exit 2; }
    cp "$input" "$work/input.wav"
    rate_ms=$(awk -v r="$rate" 'BEGIN { printf "%.6f", r / 1000 }')
    sed -e "s/@RATE_MS@/$rate_ms/" -e "s/@LEVELS@/$*/" scripts/demo/file.pd.in >"$work/file.pd"
    render file.pd "$rate"
    name=$(basename "$input" .wav)
    mv "$work/output.wav" "out/$name-eq.wav"
    echo "Equalized: $root/out/$name-eq.wav"
fi
