#!/usr/bin/env bash
# Builds the module for every platform it ships for and packs them, with the
# help patch, the library metadata, README.md and LICENSE, into one package
# for Pd's package manager (deken) in dist/:
#   scripts/package.sh
#
#   Linux x86-64, single and double precision (native)
#   Linux arm64 and Linux armv7 hard float (Debian's cross compilers)
#   Windows x64 (mingw-w64; links against the import library of the Windows
#   Pd that scripts/hosts.sh builds from Pd's source, so it is left out, with
#   a line saying so, where that source is absent)
#
# Every build uses the project's own flags from CMakeLists.txt (exact floating
# point, the baseline instruction set of each processor; on x86-64 the SSE2
# and AVX2 routines are chosen at run time).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/deps.sh build cross
jobs=$(nproc)
version=$(sed -n 's/^project(marblit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# NAME TOOLCHAIN FLOATSIZE DEKEN-ARCH [cmake options]: one platform's build
build() {
    local name=$1 toolchain=$2 floatsize=$3 arch=$4
    shift 4
    local dir=$top/build/cross/$name
    local options=(-DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=OFF -DMARBLIT_FLOATSIZE="$floatsize"
        -DMARBLIT_OBJECTS_DIR="$dir/objects")
    [ -n "$toolchain" ] && options+=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/$toolchain.cmake")
    cmake -S . -B "$dir" "${options[@]}" "$@" >"$dir.log"
    cmake --build "$dir" -j "$jobs" --target marblit_module >>"$dir.log" ||
        { cat "$dir.log" >&2; exit 1; }
    archs+=("$arch")
    echo "package.sh: built $name"
}

archs=()
mkdir -p build/cross
build linux-amd64-32 "" 32 Linux-amd64-32
build linux-arm64-32 aarch64-linux-gnu 32 Linux-arm64-32
build linux-armv7-32 arm-linux-gnueabihf 32 Linux-armv7-32
windows_pd=$top/build/hosts/windows/src
scripts/hosts.sh windows
if [ -f "$windows_pd/pd.lib" ]; then
    build windows-amd64-32 x86_64-w64-mingw32 32 Windows-amd64-32 \
        -DPD_INCLUDE_DIR="$windows_pd" -DPD_IMPORT_LIB="$windows_pd/pd.lib"
else
    echo "package.sh: leaving out Windows x64: no Windows Pd to link against (see scripts/hosts.sh)"
fi
build linux-amd64-64 "" 64 Linux-amd64-64

# One folder, marblit~/, holding every binary beside the shared files.
stage=$top/build/cross/stage
rm -rf "$stage" dist
mkdir -p "$stage/marblit~" dist
for dir in build/cross/*/objects; do
    find "$dir" -maxdepth 1 -type f -name 'marblit~.*' ! -name '*.pd' -exec cp {} "$stage/marblit~/" \;
done
cp equalizer/marblit~-help.pd equalizer/marblit~-multichannel.pd \
    build/cross/linux-amd64-32/marblit~-meta.pd README.md LICENSE \
    "$stage/marblit~/"

name="marblit~[v$version]"
for arch in "${archs[@]}"; do
    name+="($arch)"
done
dek=$top/dist/$name.dek
(cd "$stage" && cmake -E tar cf "$dek" --format=zip "marblit~")
(cd dist && sha256sum "$name.dek" >"$name.dek.sha256")
# The objects file: the object's name, a tab, what it does.
printf 'marblit~\t31-band graphic equalizer, bands 1/3 octave wide (20 Hz to 20 kHz), levels in dB\n' \
    >"dist/marblit~[v$version].dek.txt"
echo "package.sh: wrote dist/$name.dek"
ls "$stage/marblit~"
