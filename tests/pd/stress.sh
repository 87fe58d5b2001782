#!/usr/bin/env bash
# 256 marblit~ objects in one patch, each with its own levels, render
# SECONDS of audio offline from one noise source; their outputs are summed and
# recorded. Passes when the run ends without error lines and every sample of
# the sum is finite.
#   stress.sh OBJECTS_DIR WORK_DIR CHECK_FINITE [SECONDS]
set -euo pipefail
objects=$1 work=$2 check=$3 seconds=${4:-60}
rate=48000
count=256
rm -rf "$work"
mkdir -p "$work"
frames=$((seconds * rate))
awk -v count="$count" -v ms="$((seconds * 1000))" -v frames="$frames" 'BEGIN {
    print "#N canvas 0 50 900 700 12;"
    print "#X obj 10 10 loadbang;"                                   # 0
    print "#X obj 10 40 t b b b;"                                    # 1
    print "#X msg 200 70 \\; pd dsp 1;"                              # 2
    printf "#X obj 10 70 delay %d;\n", ms + 20                       # 3
    print "#X obj 10 100 t b b;"                                     # 4
    print "#X msg 120 130 write -wave -bytes 4 sum.wav sum;"         # 5
    print "#X obj 120 160 soundfiler;"                               # 6
    print "#X msg 10 160 \\; pd quit;"                               # 7
    print "#X obj 300 10 noise~;"                                    # 8
    print "#X obj 300 600 tabwrite~ sum;"                            # 9
    printf "#X obj 500 600 table sum %d;\n", frames                  # 10
    for (i = 0; i < count; i++) {                                    # 11 ...
        line = "#X obj " 300 + (i % 16) * 30 " " 50 + int(i / 16) * 30 " marblit~"
        for (b = 0; b < 31; b++)
            line = line " " ((i * 7 + b * 5) % 37) - 24
        print line ";"
    }
    print "#X connect 0 0 1 0;"
    print "#X connect 1 2 2 0;"
    print "#X connect 1 1 9 0;"
    print "#X connect 1 0 3 0;"
    print "#X connect 3 0 4 0;"
    print "#X connect 4 1 5 0;"
    print "#X connect 5 0 6 0;"
    print "#X connect 4 0 7 0;"
    for (i = 0; i < count; i++) {
        printf "#X connect 8 0 %d 0;\n", 11 + i
        printf "#X connect %d 0 9 0;\n", 11 + i
    }
}' >"$work/stress.pd"

(cd "$work" && timeout 600 pd -nogui -noaudio -batch -noprefs -r "$rate" -path "$objects" \
    -open stress.pd >console.log 2>&1)
cat "$work/console.log"
if grep -q -i -E "error|couldn't create" "$work/console.log"; then
    echo "FAIL: the console shows errors" >&2
    exit 1
fi
"$check" "$work/sum.wav" "$frames"
