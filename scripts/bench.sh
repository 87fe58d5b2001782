#!/usr/bin/env bash
# Builds and runs the benchmarks: the block routines side by side, then the
# 16-channel comparison with Pd's own objects in the real host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test bench
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMARBLIT_BENCH=ON \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/bench/objects" >/dev/null
cmake --build build/bench -j "$(nproc)" --target bench
