#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the unit tests, the
# tests in the real Pd host (valgrind and a 256-instance stress run among
# them), the unit tests again under ASan and UBSan, and the message fuzzer for
# a minute. Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBLIT_SANITIZE=ON -DMARBLIT_TESTS=ON \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/sanitize/objects"
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The fuzz target (clang, libFuzzer, ASan, UBSan) for a bounded time.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBLIT_FUZZ=ON \
    -DMARBLIT_FUZZ_SECONDS=60 \
    -DMARBLIT_OBJECTS_DIR="$PWD/build/fuzz/objects"
cmake --build build/fuzz -j "$jobs" --target fuzz_messages
ctest --test-dir build/fuzz --output-on-failure
