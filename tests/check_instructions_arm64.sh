#!/usr/bin/env bash
# The shipped AArch64 module must give the same bits on every AArch64
# processor: no fused multiply-add anywhere, nothing beyond the base ARMv8.0-A
# instruction set (LLVM's disassembler decodes only that set by default and
# shows anything newer, such as atomics or dot products, as <unknown>), and
# the NEON routine really working on double-precision vectors; and every
# function that takes a hold on the shared caches (marblit_hold) taking it
# with an acquiring exclusive load and giving it back with a releasing
# store (relaxed ordering would compile to plain LDXRB and STRB here, the
# same code as acquiring ordering on x86-64).
#   check_instructions_arm64.sh LLVM_OBJDUMP MODULE
set -euo pipefail
objdump=$1 module=$2
listing=$("$objdump" -d --no-show-raw-insn "$module")
status=0
if grep -q -E '\bf(n?)m(la|ls|add|sub)\b' <<<"$listing"; then
    echo "FAIL: fused multiply-add instructions in $module" >&2
    grep -E '\bf(n?)m(la|ls|add|sub)\b' <<<"$listing" | head >&2
    status=1
fi
if grep -q '<unknown>' <<<"$listing"; then
    echo "FAIL: instructions beyond ARMv8.0-A in $module" >&2
    grep -B2 '<unknown>' <<<"$listing" | head >&2
    status=1
fi
# A function's own code: the listing's lines from each symbol whose name
# matches the pattern to the next symbol (Mach-O listings name only some
# functions, so the ranges come from the symbol table).
nm=${objdump%objdump*}nm${objdump##*objdump}
symbols=$("$nm" -n --defined-only "$module")
code_of() { # PATTERN
    python3 -c '
import re, sys
symbols = sorted((int(a, 16), n) for a, t, n in
                 (l.split(None, 2) for l in open(sys.argv[1]) if len(l.split()) == 3)
                 if t in "tT")
ranges = [(a, symbols[i + 1][0] if i + 1 < len(symbols) else 1 << 64)
          for i, (a, n) in enumerate(symbols) if re.search(sys.argv[2], n)]
for line in sys.stdin:
    m = re.match(r"\s+([0-9a-f]+):", line)
    if m and any(lo <= int(m.group(1), 16) < hi for lo, hi in ranges):
        sys.stdout.write(line)
' <(echo "$symbols") "$1" <<<"$listing"
}
neon=$(code_of '[Nn]eon')
for op in fadd fsub fmul; do
    if ! grep -q -E "\b$op(\s+v[0-9]+\.2d|\.2d\s+v[0-9]+)" <<<"$neon"; then
        echo "FAIL: no $op on double-precision vectors in the NEON routine" >&2
        status=1
    fi
done
for holder in marblit_basis_acquire marblit_basis_release marblit_workspace_acquire \
    marblit_workspace_release; do
    code=$(code_of "$holder")
    if [ -z "$code" ]; then
        echo "FAIL: no $holder in $module" >&2
        status=1
    elif ! grep -q -E '\bldaxrb\b' <<<"$code" || ! grep -q -E '\bstlrb\b' <<<"$code"; then
        echo "FAIL: $holder does not take its hold with LDAXRB and give it back with STLRB" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "$module: no fused multiply-add; ARMv8.0-A only; NEON double vectors in" \
    "the NEON routine; the caches' holds acquire and release"
exit "$status"
