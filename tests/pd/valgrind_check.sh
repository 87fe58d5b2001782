#!/usr/bin/env bash
# Runs a patch in the real host under valgrind's memcheck and fails on any
# invalid read, write or free, and on any leak whose stack passes through
# marblit~. Also requires that the module loaded and nothing failed to create.
#   valgrind_check.sh OBJECTS_DIR PATCH [PD]
# PD: the host to run (default: pd on PATH); a missing one skips (exit 77).
set -euo pipefail
objects=$1 patch=$2 pd=${3:-pd}
if ! command -v "$pd" >/dev/null; then
    echo "skipped: no Pd at $pd (scripts/hosts.sh pd builds Pd 0.56-5)"
    exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
timeout 900 valgrind --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --num-callers=40 "$pd" -nogui -noaudio -batch -noprefs -path "$objects" -open "$patch" \
    >"$log" 2>&1 || { cat "$log"; echo "FAIL: pd under valgrind ended with an error" >&2; exit 1; }
grep -E 'ERROR SUMMARY|lost:' "$log" || true
status=0
if ! grep -q 'marblit~: 31 band 1/3 octave equalizer' "$log" || grep -q "couldn't create" "$log"; then
    echo "FAIL: marblit~ did not load and create" >&2
    status=1
fi
if grep -q -E 'Invalid (read|write|free)|Mismatched free|uninitialised' "$log"; then
    grep -A12 -E 'Invalid (read|write|free)|Mismatched free|uninitialised' "$log" | head -80 >&2
    echo "FAIL: invalid memory use" >&2
    status=1
fi
# Each loss record runs from its "are ... lost" line to the next blank line.
leaks=$(awk '
    /are (definitely|indirectly|possibly) lost/ { record = $0; inside = 1; next }
    inside && /^==[0-9]+== *$/ { if (record ~ /marblit/) print record; inside = 0; next }
    inside { record = record "\n" $0 }
' "$log")
if [ -n "$leaks" ]; then
    echo "$leaks" | head -80 >&2
    echo "FAIL: memory leaked through marblit~" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "valgrind: no invalid access, no leak through marblit~"
exit "$status"
