#!/usr/bin/env python3
"""Estimates the cycles a block routine takes on a modelled processor.

  estimate.py OBJDUMP MCA TRIPLE CPU BINARY LOG_FEW LOG_MORE EXTRA_BLOCKS

The two logs are qemu's `-d in_asm,exec,nochain` output of the same program
(bench/profile_blocks, statically linked) run with two block counts that
differ by EXTRA_BLOCKS. Every translation block that ran more often in the
second run is work of the extra blocks; its count per block times what
llvm-mca gives as the cycles of one pass through it (in steady state, 100
passes back to back) adds up to the cycles of one block. Prints that sum.

What this leaves out: the branch predictor and the caches (llvm-mca assumes
every branch predicted and every load an L1 hit, which holds for a routine
whose data fit in L1 and whose loops run the same way every block), and the
overlap between one translation block and the next that differs from the
block repeated on itself.
"""
import hashlib
import re
import subprocess
import sys
from collections import Counter

TRACE = re.compile(r"^Trace \d+: 0x[0-9a-f]+ \[[0-9a-f]+/([0-9a-f]+)/")
INSN = re.compile(r"^0x([0-9a-f]+):")


def translation_blocks(log):
    """Start address -> the addresses of its instructions, and run counts."""
    blocks, counts, current = {}, Counter(), None
    with open(log, errors="replace") as f:
        for line in f:
            m = TRACE.match(line)
            if m:
                counts[int(m.group(1), 16)] += 1
                current = None
                continue
            if line.startswith("IN:"):
                current = []
                continue
            m = INSN.match(line)
            if m is not None and current is not None:
                address = int(m.group(1), 16)
                if not current:
                    blocks[address] = current
                current.append(address)
            elif not line.strip():
                current = None
    return blocks, counts


def disassembly(objdump, binary):
    """Address -> instruction text, branch targets made into one label."""
    text = {}
    out = subprocess.run([objdump, "-d", "--no-show-raw-insn", binary], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = re.match(r"^\s+([0-9a-f]+):\s+(.*)$", line)
        if not m or not m.group(2).strip():
            continue
        insn = re.sub(r"\s*//.*$", "", m.group(2))  # AArch64 comments
        insn = re.sub(r"\s*<[^>]*>", "", insn)  # symbol names
        insn = re.sub(r"\s*#\s[^\n]*$", "", insn)  # x86 comments
        # A branch or call to an address: to a label the snippet defines.
        insn = re.sub(r"^(\S+\s+(?:[^,]*,\s*)*)(?:0x)?[0-9a-f]{4,}$", r"\1.Ltarget", insn)
        insn = re.sub(r"^(cs|ds)\s+nop", "nop", insn)
        text[int(m.group(1), 16)] = insn.strip()
    return text


def cycles(mca, triple, cpu, lines, cache):
    source = ".Ltarget:\n" + "\n".join(lines) + "\n"
    key = hashlib.sha1((triple + cpu + source).encode()).hexdigest()
    if key not in cache:
        out = subprocess.run([mca, "-mtriple=" + triple, "-mcpu=" + cpu, "-iterations=100"],
                             input=source, capture_output=True, text=True)
        m = re.search(r"Total Cycles:\s+(\d+)", out.stdout)
        if out.returncode != 0 or not m:
            sys.exit("llvm-mca failed on:\n" + source + out.stderr)
        cache[key] = int(m.group(1)) / 100.0
    return cache[key]


def main():
    objdump, mca, triple, cpu, binary, few, more, extra = sys.argv[1:9]
    extra = int(extra)
    blocks, counts_few = translation_blocks(few)
    more_blocks, counts_more = translation_blocks(more)
    blocks.update(more_blocks)
    text = disassembly(objdump, binary)
    cache, total = {}, 0.0
    for start, runs in counts_more.items():
        per_block = (runs - counts_few.get(start, 0)) / extra
        if per_block <= 0:
            continue
        lines = [text[a] for a in blocks[start] if a in text]
        total += per_block * cycles(mca, triple, cpu, lines, cache)
    print("%.1f" % total)


if __name__ == "__main__":
    main()
