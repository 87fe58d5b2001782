#!/usr/bin/env bash
# Installs, with apt, whatever the project needs and the machine lacks.
#   scripts/deps.sh build|test|demo|bench ...
# build: compiler, CMake, the Pd host and its header; test adds GoogleTest,
# clang with libFuzzer and the sanitizer runtimes, and valgrind; demo adds
# FFTW and gnuplot for the response curve; bench adds Google Benchmark.
set -euo pipefail

packages=(g++ make cmake pkg-config puredata-core puredata-dev)
for group in "$@"; do
    case "$group" in
    build) ;;
    test) packages+=(libgtest-dev clang libclang-rt-14-dev valgrind) ;;
    demo) packages+=(libfftw3-dev gnuplot-nox) ;;
    bench) packages+=(libbenchmark-dev) ;;
    *)
        echo "deps.sh: unknown group '$group' (build, test, demo, bench)" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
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
