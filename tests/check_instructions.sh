#!/usr/bin/env bash
# The shipped x86-64 module must give the same bits on every x86-64: no fused
# multiply-add anywhere, and AVX (VEX-encoded) instructions only inside the
# AVX2 block routine, which runs only where the processor reports AVX2.
#   check_instructions.sh MODULE [OBJDUMP]
# OBJDUMP: objdump (ELF, PE) or llvm-objdump (also Mach-O), default objdump.
set -euo pipefail
module=$1 objdump=${2:-objdump}
nm=${objdump%objdump*}nm${objdump##*objdump}
listing=$("$objdump" -d --no-show-raw-insn "$module")
if grep -q -E '\bv?f(n?)m(add|sub)[0-9a-z]*\b' <<<"$listing"; then
    echo "FAIL: fused multiply-add instructions in $module" >&2
    grep -E '\bv?f(n?)m(add|sub)' <<<"$listing" | head >&2
    exit 1
fi
# Each instruction's function from the symbol table (a Mach-O listing names
# only some functions): the symbol at or below its address.
outside=$(python3 -c '
import bisect, re, sys
symbols = sorted((int(a, 16), n) for a, t, n in
                 (l.split(None, 2) for l in open(sys.argv[1]) if len(l.split()) == 3)
                 if t in "tT")
starts = [a for a, n in symbols]
found = set()
for line in sys.stdin:
    m = re.match(r"\s+([0-9a-f]+):\s+(v[a-z0-9]+)\s", line)
    if not m:
        continue
    i = bisect.bisect_right(starts, int(m.group(1), 16)) - 1
    name = symbols[i][1].strip() if i >= 0 else "?"
    if not re.search("[Aa]vx2", name):
        found.add(name)
print(" ".join(sorted(found)))
' <("$nm" -n --defined-only "$module") <<<"$listing")
if [ -n "$outside" ]; then
    echo "FAIL: AVX instructions outside the AVX2 routine: $outside" >&2
    exit 1
fi
echo "$module: no fused multiply-add; AVX only in the AVX2 routine"
