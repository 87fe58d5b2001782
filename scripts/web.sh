#!/usr/bin/env bash
# Builds the module for web-compiled Pd with Debian's emscripten, and packs
# it into dist/marblit~-web-vVERSION.zip:
#   scripts/web.sh
#
#   simd/libmarblit.a      both classes, for a web build of Pd that links
#                          them in (it calls marblit_tilde_setup() and
#                          setup_marblit0x2drta_tilde() by name); with the
#                          wasm SIMD row, for engines with WebAssembly SIMD
#   scalar/libmarblit.a    the same without it (the reference routines), for
#                          engines without SIMD
#   simd/marblit~.wasm, simd/marblit-rta~.wasm, and the same in scalar/:
#                          side modules, for a web Pd built as a main module
#                          that loads externals at run time (the file names
#                          docs/platforms.md gives)
#   page/                  the page that runs it in the browser (web/: its
#                          program marblit-web.mjs built by web/build.sh)
#   the help patches, README.md and LICENSE
#
# Pd's header comes from Pd 0.56-5's source archive, which scripts/hosts.sh
# also compiles to WebAssembly as libpd (build/hosts/libpd-wasm, for the
# tests); where the archive is absent this says so and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/deps.sh build hosts web
version=$(sed -n 's/^project(marblit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
jobs=$(nproc)
source_archive=${MARBLIT_PD_SOURCE:-$top/../shared/hosts/pure-data-0.56-5.tar.gz}
if [ ! -f "$source_archive" ]; then
    echo "web.sh: Pd 0.56-5's source archive is absent ($source_archive): no web build"
    exit 0
fi
# Debian's emscripten finds its JavaScript modules there; a Node.js from
# elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
scripts/hosts.sh libpd-wasm
libpd=$top/build/hosts/libpd-wasm

one() { # KIND (simd or scalar)
    local kind=$1 dir=$top/build/web-$1 simd=ON
    [ "$kind" = scalar ] && simd=OFF
    emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=OFF -DMARBLIT_WERROR=ON \
        -DMARBLIT_WASM_SIMD=$simd -DPD_INCLUDE_DIR="$libpd/src" -DMARBLIT_OBJECTS_DIR="$dir/objects" \
        >"$dir.log" 2>&1 &&
        cmake --build "$dir" -j "$jobs" --target marblit_web web_side_modules >>"$dir.log" 2>&1 ||
        { cat "$dir.log" >&2; return 1; }
    echo "web.sh: built $kind"
}
mkdir -p build
one simd &
simd_pid=$!
one scalar
wait "$simd_pid"

web/build.sh simd

stage=$top/build/web-stage
rm -rf "$stage"
mkdir -p "$stage/marblit~-web"
for kind in simd scalar; do
    mkdir -p "$stage/marblit~-web/$kind"
    cp "build/web-$kind/objects/libmarblit.a" "build/web-$kind/objects/marblit~.wasm" \
        "build/web-$kind/objects/marblit-rta~.wasm" "$stage/marblit~-web/$kind/"
done
mkdir -p "$stage/marblit~-web/page"
cp web/index.html web/page.js web/processor.js web/marblit-web.mjs "$stage/marblit~-web/page/"
cp patches/*.pd patches/*.txt README.md LICENSE "$stage/marblit~-web/"
mkdir -p dist
archive=$top/dist/marblit~-web-v$version.zip
rm -f "$archive"
(cd "$stage" && cmake -E tar cf "$archive" --format=zip "marblit~-web")
echo "web.sh: wrote dist/marblit~-web-v$version.zip"
