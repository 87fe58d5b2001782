#!/usr/bin/env bash
# Installs, with apt, whatever the project needs and the machine lacks.
#   scripts/deps.sh build|test|demo|bench ...
# build: compiler, CMake, the Pd host and its header; cross: the compilers
# for ARM and Windows, and clang; macos: what fetches Zig (npm) and links
# Mach-O files (LLVM's lld and tools); hosts: what builds and runs the other
# Pd hosts (the autotools, qemu, wine); test adds GoogleTest, clang with
# libFuzzer and the sanitizer runtimes, valgrind, libsndfile, clang-format,
# FFTW, LLVM's binary tools, lintian and python3; demo adds FFTW, gnuplot,
# libsndfile; bench adds Google Benchmark; realtime, the JACK audio server
# and its library (bench/realtime.sh); screenshot, Pd's GUI on a virtual
# screen (Xvfb, ImageMagick, xdotool); web, Debian's emscripten, Node.js and
# Chromium (the web build, its tests and its page's).
set -euo pipefail

packages=(g++ make cmake pkg-config puredata-core puredata-dev)
for group in "$@"; do
    case "$group" in
    build) ;;
    cross) packages+=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-mingw-w64-x86-64 clang) ;;
    macos) packages+=(npm openssl lld llvm clang) ;;
    hosts) packages+=(autoconf automake libtool gettext qemu-user wine wine64) ;;
    test) packages+=(libgtest-dev clang libclang-rt-14-dev valgrind libsndfile1-dev libfftw3-dev clang-format llvm
        lintian python3) ;;
    demo) packages+=(libfftw3-dev gnuplot-nox libsndfile1-dev) ;;
    bench) packages+=(libbenchmark-dev) ;;
    realtime) packages+=(jackd2 libjack-jackd2-dev) ;;
    screenshot) packages+=(puredata-gui xvfb imagemagick xdotool) ;;
    web) packages+=(emscripten nodejs chromium) ;;
    *)
        echo "deps.sh: unknown group '$group' (build, cross, macos, hosts, test, demo, bench, realtime, screenshot, web)" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    # npm may come with a Node.js installed outside apt: then it is there.
    [ "$p" = npm ] && command -v npm >/dev/null && continue
    [ "$p" = nodejs ] && command -v node >/dev/null && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        SUDO=sudo
    else
        echo "deps.sh: run as root, or install these packages: ${missing[*]}" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
${SUDO:-} apt-get update -qq
${SUDO:-} apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
