#!/usr/bin/env bash
# The module compiled to WebAssembly, in libpd compiled to WebAssembly, run
# by Node.js, against native libpd, bit for bit in single precision: the
# web builds (with the wasm SIMD row, and the reference alone) are linked
# with libpd as a web build of Pd links them, with tests/platforms'
# libpd_instances.c as the application, and run instances.pd (both modes,
# glides, a glide changed midway, a fade reversed, three channels on one
# multichannel connection, the analyzer's readings, a reopen) at 44.1 and
# 48 kHz; each output must equal the native single-instance run's.
#   web_check.sh LIBPD_WASM_DIR WEB_SIMD_DIR WEB_SCALAR_DIR NATIVE_HOST NATIVE_OBJECTS WORK
# WEB_*_DIR: the web trees' objects folders (libmarblit.a); NATIVE_OBJECTS:
# a folder with the native marblit~ and marblit-rta~ modules.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libpd=$1 simd=$2 scalar=$3 native=$4 objects=$5 work=$6
# Debian's emscripten finds its JavaScript modules there; a Node.js from
# elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
rm -rf "$work"
mkdir -p "$work"
cp "$here/../platforms/instances.pd" "$work/"
cd "$work"
seconds=1.5
for kind in simd scalar; do
    lib=$simd
    [ "$kind" = scalar ] && lib=$scalar
    emcc -O2 -DPD_FLOATSIZE=32 -DMARBLIT_LINKED -I"$libpd/src" "$here/../platforms/libpd_instances.c" \
        "$lib/libmarblit.a" "$libpd/src/.libs/libpd.a" -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
        -sEXIT_RUNTIME=1 -o "host-$kind.js"
done
for rate in 44100 48000; do
    "$native" "$objects" "$work" instances.pd "$seconds" "native-$rate" one-thread "$rate" \
        >"native-$rate.log" 2>&1
    for kind in simd scalar; do
        # (Node 20's fetch does not take the file names emscripten's loader gives it)
        node --no-experimental-fetch "host-$kind.js" "$objects" "$work" instances.pd "$seconds" \
            "$kind-$rate" one-thread "$rate" >"$kind-$rate.log" 2>&1 ||
            { cat "$kind-$rate.log"; echo "FAIL: the $kind web build ended badly at $rate Hz" >&2; exit 1; }
        if grep -q -i -E "error|couldn.t create" "$kind-$rate.log"; then
            cat "$kind-$rate.log"
            echo "FAIL: errors in the $kind web build's console at $rate Hz" >&2
            exit 1
        fi
        cmp -s "$kind-$rate-0.f32" "native-$rate-0.f32" ||
            { echo "FAIL: the $kind web build differs from native libpd at $rate Hz" >&2; exit 1; }
        echo "$kind web build at $rate Hz: every sample of the six outputs native libpd's"
    done
done
