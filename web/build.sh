#!/usr/bin/env bash
# Builds the page's program, web/marblit-web.mjs: web/app.c with libpd and
# the module compiled to WebAssembly (scripts/web.sh builds both), the
# patch app.pd embedded, the wasm in the file itself (an AudioWorklet
# cannot fetch), compiled when loaded (so it runs before the first quantum).
#   web/build.sh [simd|scalar]   (default simd: the wasm SIMD routines)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
kind=${1:-simd}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
libpd=$top/build/hosts/libpd-wasm
lib=$top/build/web-$kind/objects/libmarblit.a
[ -f "$lib" ] && [ -f "$libpd/src/.libs/libpd.a" ] ||
    { echo "web/build.sh: run scripts/web.sh first (libpd and the module for the web)" >&2; exit 1; }
cd "$here"
emcc -O2 -I"$libpd/src" -DPD_FLOATSIZE=32 app.c "$lib" "$libpd/src/.libs/libpd.a" \
    --embed-file app.pd@/app.pd -sSINGLE_FILE=1 -sWASM_ASYNC_COMPILATION=0 -sMODULARIZE=1 \
    -sEXPORT_ES6=1 -sEXPORT_NAME=createMarblit -sENVIRONMENT=shell -sALLOW_MEMORY_GROWTH=1 \
    -sEXPORTED_FUNCTIONS=_malloc -sEXPORTED_RUNTIME_METHODS=lengthBytesUTF8,stringToUTF8 \
    -o marblit-web.mjs
echo "web/build.sh: wrote web/marblit-web.mjs ($kind)"
