#!/usr/bin/env bash
# Opens patches in the real host with one folder on its search path, runs DSP
# briefly and quits; passes when marblit~ announced itself exactly once and
# the console shows no error and nothing that could not be created.
#   load_check.sh SEARCH_DIR PATCH...
# MARBLIT_PD: the host to run (default: pd on PATH); a missing one skips
# the check (exit 77).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
shift
args=()
for patch in "$@"; do
    args+=(-open "$patch")
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
pd=${MARBLIT_PD:-pd}
if ! command -v "$pd" >/dev/null; then
    echo "skipped: no Pd at $pd (scripts/hosts.sh pd builds Pd 0.56-5)"
    exit 77
fi
timeout 60 "$pd" -nogui -noaudio -batch -noprefs -path "$dir" "${args[@]}" -open "$here/quit.pd" \
    >"$log" 2>&1
cat "$log"
announced=$(grep -c 'marblit~: 31 band 1/3 octave equalizer - v[0-9.]* - Dorvanek' "$log" || true)
if [ "$announced" -ne 1 ]; then
    echo "FAIL: the announcement appeared $announced times, not once" >&2
    exit 1
fi
if grep -q -i -E "error|couldn't create|can't" "$log"; then
    echo "FAIL: the console shows errors" >&2
    exit 1
fi
echo "loaded cleanly from $dir"
