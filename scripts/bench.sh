#!/usr/bin/env bash
# Builds and runs the benchmarks: the block routines side by side, then the
# 16-channel comparison with Pd's own objects in the real host.
#   scripts/bench.sh [realtime]
# realtime: instead, the dropouts of 8 equalizers under level changes in
# real time, on JACK's dummy driver (bench/realtime.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
target=bench
if [ "${1:-}" = realtime ]; then
    target=bench_realtime
    scripts/deps.sh build test bench realtime
else
    scripts/deps.sh build test bench
fi
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMARBLIT_BENCH=ON \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/bench/objects" >/dev/null
cmake --build build/bench -j "$(nproc)" --target "$target"
