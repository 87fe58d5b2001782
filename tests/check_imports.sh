#!/usr/bin/env bash
# What the shipped module asks of the system that loads it: every Pd function
# it needs outright must be one that Pd 0.53 exports (the newer ones are weak
# references, null where Pd lacks them), and no C library function may need
# a glibc newer than 2.29 (Debian 11, Ubuntu 20.04 and Raspberry Pi OS of
# that time have 2.31), and the design functions must be the ones called.
# It may name no Pd data symbol (s_signal, s_list, a class pointer...): a
# multi-instance Pd keeps those per instance, so a module that names one
# works in only one kind of Pd; with functions alone one binary serves both.
#   check_imports.sh MODULE PD_0.53_BINARY [analyzer]
# analyzer: the analyzer's module, which has no equalizer design to call.
set -euo pipefail
module=$1 pd=$2 kind=${3:-equalizer}
status=0
exports=$(nm -D --defined-only "$pd" | awk '{print $3}')
data=$(nm -D --defined-only "$pd" | awk '$2 ~ /^[BDGRSV]$/ {print $3}')
while read -r kind name; do
    [ "$kind" = U ] || continue
    case "$name" in
    *@GLIBC_*)
        version=${name##*@GLIBC_}
        if [ "$(printf '%s\n2.29\n' "$version" | sort -V | tail -n 1)" != 2.29 ]; then
            echo "FAIL: $name needs glibc $version" >&2
            status=1
        fi
        ;;
    *@*) ;;
    *)
        if ! grep -qx "$name" <<<"$exports"; then
            echo "FAIL: $name is not exported by Pd 0.53 ($pd)" >&2
            status=1
        elif grep -qx "$name" <<<"$data"; then
            echo "FAIL: $name is one of Pd's data, not a function" >&2
            status=1
        fi
        ;;
    esac
done < <(nm -D --undefined-only "$module" | awk '{print $1, $2}')
# The gains and the band design call exactly pow, sin, cos and sinh, never a
# function a compiler puts in their place.
imports=$(nm -D --undefined-only "$module" | awk '{print $2}' | sed 's/@.*//')
if [ "$kind" = equalizer ]; then
    for name in pow sin cos sinh; do
        grep -qx "$name" <<<"$imports" || { echo "FAIL: $name is not called" >&2; status=1; }
    done
fi
for name in sincos exp10 __exp10 pow10 __sincos_stret; do
    grep -qx "$name" <<<"$imports" && { echo "FAIL: $name stands in for a design function" >&2; status=1; }
done
weak=$(nm -D --undefined-only "$module" | awk '$1 == "w" && $2 !~ /^(_|__)/ {print $2}' | tr '\n' ' ')
[ "$status" -eq 0 ] && echo "$module: needs only Pd 0.53's functions and glibc 2.29; weak: $weak"
exit "$status"
