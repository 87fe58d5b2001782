#!/usr/bin/env bash
# The shipped module must give the same bits on every x86-64: no fused
# multiply-add anywhere, and AVX (VEX-encoded) instructions only inside the
# AVX2 block routine, which runs only where the processor reports AVX2.
#   check_instructions.sh MODULE
set -euo pipefail
module=$1
listing=$(objdump -d --no-show-raw-insn "$module")
if grep -q -E '\bv?f(n?)m(add|sub)[0-9a-z]*\b' <<<"$listing"; then
    echo "FAIL: fused multiply-add instructions in $module" >&2
    grep -E '\bv?f(n?)m(add|sub)' <<<"$listing" | head >&2
    exit 1
fi
outside=$(awk '/^[0-9a-f]+ <.*>:$/ { fn = $2 }
    /\t(v[a-z0-9]+) / && fn !~ /[Aa]vx2/ { print fn }' <<<"$listing" | sort -u)
if [ -n "$outside" ]; then
    echo "FAIL: AVX instructions outside the AVX2 routine: $outside" >&2
    exit 1
fi
echo "$module: no fused multiply-add; AVX only in the AVX2 routine"
