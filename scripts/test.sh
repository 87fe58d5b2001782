#!/usr/bin/env bash
# Builds everything and runs every test through CTest: the formatting check;
# the unit tests; the tests in the real Pd host (valgrind and a 256-instance
# stress run among them); the package for every platform in every Pd host
# (Debian's Pd on x86-64, arm64 and armhf, Pd 0.56-5, pd64, the Windows Pd
# under wine, libpd); the unit tests of the double-precision build; the unit
# tests of both sample sizes cross-built for AArch64 and run under qemu; the
# unit tests again under ASan and UBSan; the message fuzzer for a minute;
# and the web build (scripts/web.sh) in Node.js against native libpd.
# Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test cross hosts web
jobs=$(nproc)

# Pd 0.56-5's source archive: without it the hosts built from it, their
# tests and the package's Windows build are left out, which is said once
# here and once more at the end.
source_archive=${MARBLIT_PD_SOURCE:-$PWD/../shared/hosts/pure-data-0.56-5.tar.gz}
absent() {
    [ -f "$source_archive" ] && return 0
    echo "test.sh: Pd 0.56-5's source archive is absent ($source_archive): Pd 0.56-5, pd64, libpd" \
        "and the Windows Pd are not built, the tests in them are skipped, and the package has no" \
        "Windows build (MARBLIT_PD_SOURCE names the archive elsewhere)"
}
absent
trap 'absent' EXIT

scripts/check_format.sh

# The other Pd hosts (cached under build/hosts), then the package for every
# platform into dist/.
scripts/hosts.sh
scripts/package.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=ON -DMARBLIT_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

# The other trees side by side, in three lines of work (one core's worth of
# configure steps, links and long single tests each leaves idle otherwise),
# each line's output kept in its log and shown, in this order, when all are
# done.
tree() { # DIR [cmake options]: configure, build and test one tree
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=ON -DMARBLIT_WERROR=ON \
        -DMARBLIT_OBJECTS_DIR="$PWD/$dir/objects" "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}
# The double-precision build, then the unit tests under ASan and UBSan.
double_and_sanitize() {
    tree build/double -DMARBLIT_FLOATSIZE=64
    tree build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBLIT_SANITIZE=ON
}
# The unit tests cross-built for AArch64, in both sample sizes, run under
# qemu as an ARMv8.0-A processor (Cortex-A53): the NEON routine against the
# reference bit for bit, and the module's instructions checked.
arm64() {
    local floatsize
    for floatsize in 32 64; do
        tree "build/arm64-$floatsize" -DMARBLIT_FLOATSIZE=$floatsize \
            -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake" \
            -DCMAKE_CROSSCOMPILING_EMULATOR="qemu-aarch64;-cpu;cortex-a53;-L;/usr/aarch64-linux-gnu"
    done
}
# The fuzz target (clang, libFuzzer, ASan, UBSan) for a bounded time.
fuzz() {
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMARBLIT_FUZZ=ON -DMARBLIT_FUZZ_SECONDS=60 -DMARBLIT_OBJECTS_DIR="$PWD/build/fuzz/objects"
    cmake --build build/fuzz -j "$jobs" --target fuzz_messages
    ctest --test-dir build/fuzz --output-on-failure
}
# The module compiled to WebAssembly (scripts/web.sh: libpd compiled to it
# too, and the package's web archive), run in Node.js against native libpd.
web() {
    [ -f "$source_archive" ] || { echo "web: skipped (no Pd 0.56-5 source archive)"; return 0; }
    scripts/web.sh
    tests/web/web_check.sh "$PWD/build/hosts/libpd-wasm" "$PWD/build/web-simd/objects" \
        "$PWD/build/web-scalar/objects" "$PWD/build/release/tests/libpd_instances_single" \
        "$PWD/objects" "$PWD/build/web-check"
    tests/web/page_check.py "$PWD/web" "$PWD/build/release/tests/libpd_instances_single" \
        "$PWD/objects" "$PWD/build/web-page"
}
mkdir -p build/logs
lines=(double_and_sanitize arm64 fuzz web)
pids=()
for line in "${lines[@]}"; do
    (set -euo pipefail; "$line") >"build/logs/$line.log" 2>&1 &
    pids+=($!)
done
failed=()
for k in "${!lines[@]}"; do
    wait "${pids[k]}" || failed+=("${lines[k]}")
done
for line in "${lines[@]}"; do
    cat "build/logs/$line.log"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: failed: ${failed[*]} (logs in build/logs/)" >&2
    exit 1
fi
