#!/usr/bin/env bash
# Builds or fetches the Pd hosts the tests load the module in, each once,
# cached under build/hosts/ (a finished host is not built again):
#   scripts/hosts.sh [pd pd64 libpd libpd-multi libpd-wasm windows arm64 armhf]   (default: all)
#
#   pd       Pd 0.56-5, single precision, from its source archive
#   pd64     the same, built for double-precision samples (--with-floatsize=64)
#   libpd    libpd 0.56-5, the library that embeds Pd in an application
#   libpd-multi  the same built for several instances at once, as plug-in
#            hosts build it (--enable-libpd-instance: PDINSTANCE, PDTHREADS)
#   libpd-wasm  libpd 0.56-5 compiled to WebAssembly by Debian's emscripten,
#            as a web build of Pd links it (a static library)
#   windows  Pd 0.56-5 for Windows x64, cross-built with mingw-w64 (run by wine)
#   arm64    Debian's Pd 0.53.1 for arm64, with its libraries (run by qemu)
#   armhf    the same for 32-bit ARM with hard float
#
# The source archive is ../shared/hosts/pure-data-0.56-5.tar.gz beside the
# project (MARBLIT_PD_SOURCE overrides). Where it is absent, the hosts built
# from it are skipped with a line saying so. Nothing is downloaded except
# Debian's own packages through apt.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
hosts=$top/build/hosts
source_archive=${MARBLIT_PD_SOURCE:-$top/../shared/hosts/pure-data-0.56-5.tar.gz}
version=0.56-5
jobs=$(nproc)
scripts/deps.sh build hosts cross
mkdir -p "$hosts"

# The configuration every Pd from source shares: no audio or MIDI library
# (the tests run -noaudio), no translations, and -O1 after Pd's own -O3
# (which takes a third longer to compile; the tests render a few seconds of
# audio each, and what the module computes does not depend on the host's
# optimisation).
common=(--disable-alsa --disable-jack --disable-portaudio --disable-portmidi --disable-oss
    --disable-locales CFLAGS=-O1)

# The source, unpacked and its autogen run once (build/hosts/source), then
# copied for each host built from it.
prepare_source() {
    [ -f "$hosts/source.done" ] && return 0
    rm -rf "${hosts:?}/source"
    mkdir -p "$hosts/source"
    tar xzf "$source_archive" -C "$hosts/source" --strip-components=1
    (cd "$hosts/source" && ./autogen.sh >autogen.log 2>&1)
    touch "$hosts/source.done"
}
unpack() { # NAME
    rm -rf "${hosts:?}/$1"
    cp -a "$hosts/source" "$hosts/$1"
}

# Only what the tests run: Pd itself (bin/pd links to src/pd), or libpd's
# library; not the externals in extra/, the manuals or the GUI's files.
build_pd() { # NAME [configure options]
    local name=$1
    shift
    unpack "$name"
    (cd "$hosts/$name" && ./configure "${common[@]}" "$@" >configure.log 2>&1 &&
        make -C src -j "$jobs" convenience-links >make.log 2>&1)
}

build_libpd() { # NAME [configure options]
    local name=$1
    shift
    unpack "$name"
    (cd "$hosts/$name" &&
        ./configure "${common[@]}" --enable-libpd --disable-libpd-utils "$@" >configure.log 2>&1 &&
        make -C src -j "$jobs" libpd.la >make.log 2>&1)
}

# libpd for the web: emscripten's configure and make. Its configure cannot
# run the test programs it compiles, so the two answers a C library gives
# are given here.
build_libpd_wasm() {
    local name=libpd-wasm
    unpack "$name"
    (cd "$hosts/$name" &&
        emconfigure ./configure --host=wasm32-unknown-emscripten "${common[@]}" --enable-libpd \
            --disable-libpd-utils ac_cv_func_malloc_0_nonnull=yes \
            ac_cv_func_realloc_0_nonnull=yes >configure.log 2>&1 &&
        emmake make -C src -j "$jobs" libpd.la >make.log 2>&1)
}

build_windows() {
    local name=windows
    unpack "$name"
    (cd "$hosts/$name" &&
        ./configure --host=x86_64-w64-mingw32 --disable-asio --disable-portaudio \
            --disable-portmidi --disable-wasapi --disable-jack --disable-locales CFLAGS=-O1 \
            CPPFLAGS='-DWINVER=0x0600 -D_WIN32_WINNT=0x0600' >configure.log 2>&1 &&
        make -C src -j "$jobs" pd.dll pd.lib pd.com pd.exe >make.log 2>&1) || return 1
    # pd.dll needs mingw's thread library beside it.
    local pthread
    pthread=$(x86_64-w64-mingw32-gcc -print-file-name=libwinpthread-1.dll)
    [ -f "$pthread" ] || pthread=/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll
    cp "$pthread" "$hosts/$name/src/"
}

# Debian's Pd for another architecture: the package and the libraries it
# needs, unpacked into build/hosts/debian-ARCH/root for qemu's -L.
fetch_debian() { # ARCH
    local arch=$1 dir=$hosts/debian-$1
    # The package lists are read fresh: a list from before a point release
    # names versions the archive no longer holds.
    dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
    apt-get update -qq
    rm -rf "$dir"
    mkdir -p "$dir/debs" "$dir/root"
    local packages=(puredata-core libasound2 libjack-jackd2-0 libportaudio2 libc6 libgcc-s1
        libstdc++6 libdb5.3)
    (cd "$dir/debs" && apt-get download -qq "${packages[@]/%/:$arch}" 2>&1 | grep -v unsandboxed || true)
    for deb in "$dir"/debs/*.deb; do
        dpkg -x "$deb" "$dir/root"
    done
    [ -x "$dir/root/usr/lib/puredata/bin/pd" ]
}

# Builds or fetches one host unless it is there already.
one() {
    local host=$1
    [ -f "$hosts/$host.done" ] && return 0
    case "$host" in
    pd | pd64 | libpd | libpd-multi | libpd-wasm | windows)
        if [ ! -f "$source_archive" ]; then
            echo "hosts.sh: skipping $host: the Pd $version source archive is absent ($source_archive)"
            return 0
        fi
        ;;
    arm64 | armhf) ;;
    *)
        echo "hosts.sh: unknown host '$host' (pd pd64 libpd libpd-multi libpd-wasm windows arm64 armhf)" >&2
        exit 2
        ;;
    esac
    local status=0 started=$SECONDS
    case "$host" in
    pd) build_pd pd || status=$? ;;
    pd64) build_pd pd64 --with-floatsize=64 || status=$? ;;
    libpd) build_libpd libpd || status=$? ;;
    libpd-multi) build_libpd libpd-multi --enable-libpd-instance || status=$? ;;
    libpd-wasm) build_libpd_wasm || status=$? ;;
    windows) build_windows || status=$? ;;
    arm64 | armhf) fetch_debian "$host" || status=$? ;;
    esac
    if [ "$status" -ne 0 ]; then
        echo "hosts.sh: $host failed; see the logs in $hosts/" >&2
        return 1
    fi
    touch "$hosts/$host.done"
    echo "hosts.sh: $host ready ($((SECONDS - started)) s)"
}

selected=("$@")
[ ${#selected[@]} -gt 0 ] || selected=(pd pd64 libpd libpd-multi windows arm64 armhf)
# The hosts built from source side by side (their configure scripts run on
# one core each), after one autogen; the Debian ones one after the other
# (apt takes one at a time).
from_source=() fetched=()
for host in "${selected[@]}"; do
    case "$host" in
    pd | pd64 | libpd | libpd-multi | libpd-wasm | windows) from_source+=("$host") ;;
    *) fetched+=("$host") ;;
    esac
done
pending=()
for host in "${from_source[@]}"; do
    [ -f "$hosts/$host.done" ] || pending+=("$host")
done
if [ ${#pending[@]} -gt 0 ] && [ -f "$source_archive" ]; then
    prepare_source || { echo "hosts.sh: autogen failed; see $hosts/source/autogen.log" >&2; exit 1; }
fi
pids=()
for host in "${from_source[@]}"; do
    one "$host" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for host in "${fetched[@]}"; do
    one "$host" || failed=1
done
exit "$failed"
