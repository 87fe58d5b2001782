#!/usr/bin/env bash
# A module built for the other sample size, put where a Pd looks for its own
# (renamed to the name it searches), is refused by the host; the module then
# registers and announces nothing, and the host goes on.
#   refuse_check.sh pd|pd64 MODULE WORK
# pd: Pd 0.56-5 single precision given a double-precision module;
# pd64: its double-precision build given a single-precision module.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
host=$1 module=$2 work=$3
if [ ! -x "$top/build/hosts/$host/bin/pd" ]; then
    echo "skipped: no Pd 0.56-5 '$host' (scripts/hosts.sh $host)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work/extra/marblit~"
name=marblit~.linux-amd64-64.so
[ "$host" = pd ] && name=marblit~.l_amd64
cp "$module" "$work/extra/marblit~/$name"
log=$work/console.log
timeout 60 "$top/build/hosts/$host/bin/pd" -nogui -noaudio -batch -noprefs -nrt -path "$work/extra" \
    -open "$here/create.pd" >"$log" 2>&1 || true
cat "$log"
grep -q "refusing to load" "$log" || { echo "FAIL: the host did not refuse the module" >&2; exit 1; }
# (Pd then looks for the class again and reports "maximum object loading
# depth" and that it could not create the object: the host's own lines.)
if grep -q "Dorvanek" "$log"; then
    echo "FAIL: a refused module announced itself" >&2
    exit 1
fi
echo "$host refused the module for the other sample size, and nothing was announced"
