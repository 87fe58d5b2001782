#!/usr/bin/env bash
# Instances at one rate, each refitting every block: COUNT Pd instances of
# one process on COUNT threads (libpd built for several instances), against
# the same COUNT runs as separate processes started at once (each its own
# Pd), the wall time of each side by side, and their ratio. Thread k and
# process k run on the k-th processor this script may use, so that both
# sides get one processor each (left to itself, the scheduler here now and
# then puts two threads on one processor for most of a run).
#   bench/instances.sh MULTI_HOST OBJECTS_DIR WORK_DIR [COUNT] [SECONDS] [RATE]
# A benchmark, not a test: the figures depend on the machine and its load
# (it wants COUNT idle cores).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
multi=$1 count=${4:-5} seconds=${5:-10} rate=${6:-48000}
objects=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
cp "$here/refit_every_block.pd" "$work/"
cd "$work"
rates=()
for ((k = 0; k < count; ++k)); do
    rates+=("$rate")
done
# (libpd opens a patch under a lock that waits for every other instance:
# the runs here open it once, at the start, and never again)
export MARBLIT_REOPEN=0
now() { date +%s.%N; }
start=$(now)
"$multi" "$objects" "$work" refit_every_block.pd "$seconds" threads pinned-threads "${rates[@]}" \
    >threads.log
threads=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
start=$(now)
cpus=($(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))'))
[ ${#cpus[@]} -ge "$count" ] || { echo "instances.sh: fewer processors than instances" >&2; exit 1; }
pids=()
for ((k = 0; k < count; ++k)); do
    taskset -c "${cpus[k]}" "$multi" "$objects" "$work" refit_every_block.pd "$seconds" "process-$k" \
        one-thread "$rate" >"process-$k.log" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
processes=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
awk -v n="$count" -v s="$seconds" -v r="$rate" -v t="$threads" -v p="$processes" 'BEGIN {
    printf "%d instances at %d Hz, a refit every block, %g s of sound each:\n", n, r, s
    printf "  in one process on %d threads: %.2f s; as %d processes: %.2f s; ratio %.2f\n",
        n, t, n, p, t / p }'
