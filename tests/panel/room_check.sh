#!/usr/bin/env bash
# The panel matching a room (room.pd, at 48000 Hz): pink noise through a
# new panel and a room of known filters into an analyzer (Leq over 10 s)
# whose readings go to the panel's right inlet, a match after each of the
# first three. Prints each reading's largest deviation from its mean over
# bands 2 to 28; fails unless the reading after the third match is flat
# within 1 dB there.
#   room_check.sh OBJECTS_DIR WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
objects=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cp "$here/room.pd" "$work/"
cd "$work"
timeout 120 pd -nogui -noaudio -batch -noprefs -r 48000 -path "$objects" -open room.pd \
    >console.log 2>&1 || { cat console.log; echo "FAIL: pd ended with an error" >&2; exit 1; }
grep -q -i "error" console.log && { cat console.log; echo "FAIL: an error in the console" >&2; exit 1; }
grep '^reading:' console.log | awk '
    { n = 0; s = 0; for (i = 4; i <= 30; ++i) { s += $i; ++n } m = s / n; w = 0
      for (i = 4; i <= 30; ++i) { d = $i - m; if (d < 0) d = -d; if (d > w) w = d }
      printf "after %d matches: bands 2 to 28 within %.2f dB of their mean\n", NR - 1, w; last = w }
    END { if (NR != 4) { print "FAIL: " NR " readings, not 4"; exit 1 }
          if (last > 1.0) { print "FAIL: not flat within 1 dB after three matches"; exit 1 } }'
