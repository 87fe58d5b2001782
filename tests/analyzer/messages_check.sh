#!/usr/bin/env bash
# The analyzer's refusals in the real host (messages.pd): each bad message
# and each bad creation argument gets its one line; a refused interval
# leaves the reports every 100 ms (ten in the second DSP runs); the good
# arguments create their objects; a switch from Fast to Slow keeps the
# reading.
#   messages_check.sh RUN_PATCH OBJECTS WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$1" "$2" "$3" "$here/messages.pd" -r 48000 >/dev/null
log=$3/console.log
status=0
expect() { # COUNT TEXT
    local got
    got=$(grep -c -F -- "$2" "$log" || true)
    if [ "$got" -ne "$1" ]; then
        echo "FAIL: '$2' appears $got times, not $1" >&2
        status=1
    fi
}
expect 1 "marblit-rta~: 31 band 1/3 octave analyzer - v1.0 - Dorvanek"
expect 4 "error: marblit-rta~: time takes one word: fast, slow or leq"
expect 4 "error: marblit-rta~: interval takes one number of ms from 10 to 10000"
expect 1 "error: marblit-rta~: no method for 'foo'"
expect 1 "error: marblit-rta~: no method for 'list'"
expect 4 "error: marblit-rta~: bad creation arguments: it takes fast, slow or leq, and an interval from 10 to 10000 ms (for example [marblit-rta~ slow 250])"
expect 4 "couldn't create"
expect 10 "levels-length: 31"
expect 10 "peaks-length: 31"
# Fast to Slow: the reading just after the switch is the one just before
# (the band's power rescaled to the new weighting).
readings=$(grep -F "band-17:" "$log" | awk '{print $2}' | tr '\n' ' ')
if ! echo "$readings" | awk '{ d = $1 - $2; exit !(NF >= 2 && $1 > -7.2 && $1 < -5.8 && d < 0.01 && d > -0.01) }'; then
    echo "FAIL: band 17 reads '$readings' around the switch from fast to slow, not twice -6 dB" >&2
    status=1
fi
errors=$(grep -c "error" "$log" || true)
[ "$errors" -eq 14 ] || { echo "FAIL: $errors error lines, not the 14 expected" >&2; status=1; }
[ "$status" -eq 0 ] && echo "every bad message and argument refused with its line, nothing changed"
exit "$status"
