#!/usr/bin/env bash
# The packaged macOS module of one architecture, checked without a Mac: the
# file itself (check_macho.py), its instructions, and that the signature
# check refuses a copy with one byte of code changed.
#   macos_check.sh arm64|amd64 DIST WORK
# A package without the macOS files, or no Zig (whose libSystem.tbd lists
# what macOS exports), skips the test (exit 77) with a line saying so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
arch=$1 dist=$2 work=$3
skip() {
    echo "skipped: $*"
    exit 77
}
[ -d "$dist" ] && dist=$(cd "$dist" && pwd)
dek=$(ls "$dist"/marblit~*.dek 2>/dev/null | head -n 1) || true
[ -n "$dek" ] || skip "no package in $dist (scripts/package.sh writes it)"
case "$dek" in
*"(Darwin-$arch-32)"*) ;;
*) skip "the package holds no macOS $arch build (scripts/package.sh says why)" ;;
esac
tbd=$top/build/zig/package/lib/libc/darwin/libSystem.11.tbd
[ -f "$tbd" ] || skip "no $tbd (scripts/package.sh fetches Zig)"
bin=$(dirname "$(readlink -f "$(command -v llvm-objdump)")")

rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$dek")
module=$work/marblit~/marblit~.d_$arch
machine=$arch
[ "$arch" = amd64 ] && machine=x86_64
python3 "$here/check_macho.py" "$module" "$machine" /usr/lib/puredata/bin/pd "$tbd" \
    "$top/utility/marblit_utility.h" "$bin"
if [ "$arch" = arm64 ]; then
    "$here/../check_instructions_arm64.sh" "$bin/llvm-objdump" "$module"
    # One bit of the code changed: the signature check must see it.
    python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[0x4000] ^= 1; open(sys.argv[2], "wb").write(d)' \
        "$module" "$work/tampered"
    if python3 "$here/check_macho.py" --signature "$work/tampered" >/dev/null 2>&1; then
        echo "FAIL: the signature check passed a file with a changed byte" >&2
        exit 1
    fi
    echo "the signature check refuses a copy with one bit of code changed"
else
    "$here/../check_instructions.sh" "$module" "$bin/llvm-objdump"
fi
