#!/usr/bin/env bash
# Builds and runs the benchmarks: the block routines side by side, then the
# 16-channel comparison with Pd's own objects in the real host.
#   scripts/bench.sh [realtime|instances]
# realtime: instead, the dropouts of 8 equalizers under level changes in
# real time, on JACK's dummy driver (bench/realtime.sh).
# instances: instead, 5 Pd instances refitting every block on 5 threads of
# one process against 5 processes (bench/instances.sh; libpd's hosts first).
set -euo pipefail
cd "$(dirname "$0")/.."
target=bench
if [ "${1:-}" = realtime ]; then
    target=bench_realtime
    scripts/deps.sh build test bench realtime
elif [ "${1:-}" = instances ]; then
    target=bench_instances
    scripts/deps.sh build test bench hosts
    scripts/hosts.sh libpd libpd-multi
else
    scripts/deps.sh build test bench
fi
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMARBLIT_BENCH=ON \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/bench/objects" >/dev/null
cmake --build build/bench -j "$(nproc)" --target "$target"
