#!/usr/bin/env bash
# Estimates, without the hardware, the cycles per band and sample of the
# reference and the NEON routine on Apple M1 and Cortex-A72 (Raspberry Pi 4),
# and of the reference and the SSE2 routine on an x86-64 model, at block
# lengths 16, 64 and 1024, and of the NEON routine in accurate mode against
# the plain one, by one method (bench/estimate.py):
#   1. bench/profile_blocks, built statically for the processor, runs the
#      routine under qemu twice, with 10 and 30 blocks, logging every
#      translation block it executes (qemu -d in_asm,exec,nochain);
#   2. the counts that differ between the two runs, divided by 20, are the
#      executions per block of each piece of straight-line code;
#   3. llvm-mca gives each piece's cycles on the modelled processor (the
#      piece repeated 100 times, steady state), and the sum of count times
#      cycles is one block's.
# Nanoseconds at the clock given beside each model. No ARM hardware measured
# any of this; the x86-64 rows are there to compare with the measured figures
# of scripts/bench.sh on a real processor.
#   bench/estimate.sh [BLOCK_LENGTHS...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test cross hosts bench
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(16 64 1024)
jobs=$(nproc)
objdump=$(command -v llvm-objdump || command -v llvm-objdump-14)
mca=$(command -v llvm-mca || command -v llvm-mca-14)
work=build/estimate
mkdir -p "$work"

cmake -S . -B build/bench-arm64 -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=ON -DMARBLIT_BENCH=ON \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/bench-arm64/objects" >/dev/null
cmake --build build/bench-arm64 -j "$jobs" --target profile_blocks >/dev/null
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMARBLIT_BENCH=ON \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/bench/objects" >/dev/null
cmake --build build/bench -j "$jobs" --target profile_blocks >/dev/null

# ARCH "QEMU [OPTIONS]" TRIPLE BINARY PATH LENGTH CPU [accurate]: cycles per
# band and sample (in accurate mode with the last argument)
estimate() {
    local arch=$1 qemu=$2 triple=$3 binary=$4 path=$5 n=$6 cpu=$7 mode=${8:-}
    local log=$work/$arch-$path-$n${mode:+-$mode}
    # The profiles are kept for the next table, and made anew when the
    # binary has been rebuilt since (a profile of another build's code
    # would be costed by this build's disassembly).
    if [ ! -f "$log-30.log" ] || [ "$binary" -nt "$log-30.log" ]; then
        for blocks in 10 30; do
            $qemu -d in_asm,exec,nochain -D "$log-$blocks.log" "$binary" "$path" "$n" "$blocks" \
                $mode
        done
    fi
    local cycles
    cycles=$(python3 bench/estimate.py "$objdump" "$mca" "$triple" "$cpu" "$binary" \
        "$log-10.log" "$log-30.log" 20)
    awk -v c="$cycles" -v n="$n" 'BEGIN { printf "%.2f", c / (n * 31) }'
}

# MODEL CLOCK_GHZ ARCH QEMU TRIPLE BINARY VECTOR_PATH: one table
table() {
    local cpu=$1 ghz=$2 arch=$3 qemu=$4 triple=$5 binary=$6 vector=$7
    echo
    echo "$cpu (llvm-mca model), ns at $ghz GHz:"
    echo
    echo "| block length | reference cycles/band-sample | $vector cycles/band-sample | reference ns | $vector ns | speed-up |"
    echo "|---|---|---|---|---|---|"
    for n in "${lengths[@]}"; do
        local r v
        r=$(estimate "$arch" "$qemu" "$triple" "$binary" reference "$n" "$cpu")
        v=$(estimate "$arch" "$qemu" "$triple" "$binary" "$vector" "$n" "$cpu")
        awk -v n="$n" -v r="$r" -v v="$v" -v g="$ghz" \
            'BEGIN { printf "| %d | %.2f | %.2f | %.3f | %.3f | %.2fx |\n", n, r, v, r / g, v / g, r / v }'
    done
}

# MODEL ARCH QEMU TRIPLE BINARY VECTOR_PATH: accurate mode's block against
# the plain one's on one routine
accurate_table() {
    local cpu=$1 arch=$2 qemu=$3 triple=$4 binary=$5 vector=$6
    echo
    echo "$cpu (llvm-mca model), $vector, accurate mode against plain:"
    echo
    echo "| block length | plain cycles/band-sample | accurate cycles/band-sample | accurate / plain |"
    echo "|---|---|---|---|"
    for n in "${lengths[@]}"; do
        local p a
        p=$(estimate "$arch" "$qemu" "$triple" "$binary" "$vector" "$n" "$cpu")
        a=$(estimate "$arch" "$qemu" "$triple" "$binary" "$vector" "$n" "$cpu" accurate)
        awk -v n="$n" -v p="$p" -v a="$a" \
            'BEGIN { printf "| %d | %.2f | %.2f | %.2f |\n", n, p, a, a / p }'
    done
}

arm=build/bench-arm64/bench/profile_blocks
x86=build/bench/bench/profile_blocks
table apple-m1 3.2 arm64 qemu-aarch64 aarch64 "$arm" neon
table cortex-a72 1.8 arm64 qemu-aarch64 aarch64 "$arm" neon
# A processor without fast string instructions, so that the C library clears
# and copies with vector loops: qemu runs a "rep stos" one step at a time.
table znver3 4.5 x86 "qemu-x86_64 -cpu Nehalem" x86_64 "$x86" sse2
accurate_table apple-m1 arm64 qemu-aarch64 aarch64 "$arm" neon
accurate_table cortex-a72 arm64 qemu-aarch64 aarch64 "$arm" neon
# The same on the x86-64 model, beside the measured ratio (scripts/bench.sh).
accurate_table znver3 x86 "qemu-x86_64 -cpu Nehalem" x86_64 "$x86" sse2
