#!/usr/bin/env bash
# The panel abstraction (marblit-ui~) in a parent patch, run by the real host:
#  1. driver_set.pd opens parent.pd, sets panel A by messages at its inlet
#     (three of them refused) and panel B (glide 5, and a refused glide),
#     records while A changes again with DSP on, and saves parent.pd: A's
#     output must equal a marblit~ with the same levels and messages after
#     "glide 20" (a new panel's), bit for bit, B's the same with its own; the
#     outlet reports each change and no refused one; each refusal gets the
#     object's error line;
#  2. driver_open.pd opens the saved parent.pd in a fresh Pd: both panels
#     restore their levels (not their creation arguments) and sound as they
#     did, bit for bit;
#  3. the saved parent.pd edited by hand: another count or format (a line
#     and an error; A falls back to its creation arguments, B untouched);
#     one field not what the panel writes (a symbol, a level the object
#     refuses, a half of a number out of range, a switch neither 0 nor 1)
#     or out of its range (a glide over a minute, a make-up gain of 30 dB):
#     a line naming it, that field at its default or clipped, every other
#     field restored; the analyzer's switches restored without changing
#     the sound; saved as earlier versions did, A reopens as saved (format
#     3, no analyzer), with changes as steps (format 2, no glide time) and
#     also accurate mode off (format 1, no switch); and with a make-up gain of +6 dB saved, A's output is
#     its levels' times 10^(6/20);
#  4. values typed into the boxes out of their ranges (levels 500 and -1e9
#     dB, make-up gains 1e9, 100 and 30 dB, a glide of 1e9 ms): held to the
#     boxes' ranges, saved so, and restored without a line;
#     and the curve redrawn when accurate mode is switched off;
#  5. curves and curve files (GraphicEQ, two columns, broken, written and
#     read back) through the inlet: the levels the object chooses, and each
#     refused one with the object's line;
#  6. presets and the A/B switch: stored, recalled, an empty one's line,
#     saved and reopened, a saved flag edited; and drawing across the
#     bands, by the array's messages;
#  7. in a host with multichannel signals, two channels through one panel.
#   panel_check.sh PD WORK OBJECTS CHECK_PLATFORM CHECK_PANEL [multichannel]
# multichannel: the host has multichannel signals (Pd 0.54 and later), so
# part 7 runs. A missing host skips the test (exit 77) with a line saying so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
pd=$1 work=$2 objects=$3 make_input=$4 check=$5 multichannel=${6:-}
command -v "$pd" >/dev/null || { echo "skipped: no Pd at $pd (scripts/hosts.sh pd)"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
cp "$here"/driver_set.pd "$here"/driver_open.pd "$here"/parent.pd "$here"/multichannel.pd "$work/"
cd "$work"
"$make_input" make input.wav 1 >/dev/null
run() { # PATCH LOG
    timeout 120 "$pd" -nogui -noaudio -batch -noprefs -nrt -r 48000 -path "$objects" -open "$1" \
        >"$2" 2>&1 || { cat "$2" >&2; echo "FAIL: Pd ended badly with $1" >&2; exit 1; }
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# 1. set by messages, recorded, saved
run driver_set.pd set.log
cat set.log
[ "$(grep -c '^error: marblit~: invalid message$' set.log)" -eq 6 ] ||
    fail "the six refused messages did not each get the object's error line"
[ "$(grep -c -i -E 'error|couldn.t create' set.log)" -eq 6 ] || fail "other errors in the console"
expected_reports="reportA: 6 5 4 3 2 1 0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6
reportA: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
reportA: 0 0 0 -6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
reportA: 0 0 0 -6 0 0 0 0 0 0 0 0 0 0 0 0 0 -12 0 0 0 0 0 0 0 0 0 0 0 0 0
reportA: 0 0 0 -6 0 0 0 0 0 0 0 0 0 0 0 0 0 -12 0 3.9 0 0 0 0 0 0 0 0 0 0 0
reportA: 0 0 0 -6 0 0 0 0 0 0 0 0 0 0 0 0 0 -12 0 3.9 0 0 0 0 0 0 0 0 0 0 -20
reportA: 0 0 5 -6 0 0 0 0 0 0 0 0 0 0 0 0 0 -12 0 3.9 0 0 0 0 0 0 0 0 0 0 -20
reportA: 0 0 5 -6 0 0 0 0 0 0 -9 0 0 0 0 0 0 -12 0 3.9 0 0 0 0 0 0 0 0 0 0 -20"
[ "$(grep '^reportA:' set.log)" = "$expected_reports" ] ||
    fail "panel A's outlet did not report each change, and only those"
[ "$(grep -c '^reportB:' set.log)" -eq 5 ] || fail "panel B's outlet did not report its five settings"
# the float below the refused level is taken (770.636841 is not)
grep -q '^reportB: -3 -3 -3 -3 -3 -3 770.637 ' set.log || fail "panel B refused 770.63678 dB"
"$check" same set.wav 0 2   # A (new: accurate, glide 20) and an accurate marblit~ with the levels A was given
"$check" differ set.wav 0 3 # (not the creation arguments it started with)
"$check" differ set.wav 0 5 # (and not the plain object's)
"$check" same set.wav 1 4   # B (accurate 0) and its plain twin: the instances are independent
grep -q '^#A saved ' parent.pd || fail "the saved parent.pd holds no panel settings"
# format 4, A's switch on and glide 20 ms (-20 320 0), B's off and 5 ms
# (-22 320 0, its refused glide -1 not taken); both analyzers and curves off
[ "$(grep '^#A saved ' parent.pd | cut -d' ' -f3-7 | tr '\n' /)" = "4 1 -20 320 0/4 0 -22 320 0/" ] ||
    fail "the panels did not save their format, switch and glide time"
[ "$(grep '^#A saved ' parent.pd | awk '{ print $104, $105, $106 }' | tr '\n' /)" = "0 0 0/0 0 0/" ] ||
    fail "the panels did not save their analyzers and curves off"
cp parent.pd saved.pd

# 2. reopened in a fresh Pd
run driver_open.pd open.log
cat open.log
grep -q -i -E 'error|couldn.t create|not restored' open.log && fail "the reopened patch shows errors"
"$check" same open.wav 0 2
"$check" same open.wav 1 4
"$check" across set.wav 0 open.wav 0
"$check" across set.wav 1 open.wav 1

# 3. hand-edited saved settings of panel A (the first #A line)
# The first saved line with its list's elements K set to V (0: the format;
# the last element's ";" kept).
fields() { # K V [K V ...] <IN >OUT
    awk -v sets="$*" 'BEGIN { done = 0; n = split(sets, kv, " ") }
        /^#A saved / && !done { done = 1; sub(/;$/, "", $NF)
            for (i = 1; i < n; i += 2) $(kv[i] + 3) = kv[i + 1]; $NF = $NF ";" } { print }'
}
edit() { # NAME SED-EXPRESSION-ON-THE-FIRST-SAVED-LINE | NAME fields K V ...
    local name=$1
    shift
    if [ "$1" = fields ]; then
        shift
        fields "$@" <saved.pd >parent.pd
    else
        awk 'BEGIN { done = 0 } /^#A saved / && !done { done = 1; print "EDIT " $0; next } { print }' \
            saved.pd | sed -e "/^EDIT /{s/^EDIT //;$1}" >parent.pd
    fi
    set -- "$name"
    cmp -s parent.pd saved.pd && fail "the edit '$1' changed nothing"
    run driver_open.pd "edit-$1.log"
    cat "edit-$1.log"
    mv open.wav "edit-$1.wav"
    "$check" same "edit-$1.wav" 1 4 # B: restored as saved
}
# another count or format: nothing restored, a line and an error (for Find
# Last Error), A at its creation arguments
refused_whole() { # NAME SED-EXPRESSION
    edit "$@"
    [ "$(grep -c 'marblit-ui~: the settings saved in this patch are not the panel' "edit-$1.log")" -eq 1 ] ||
        fail "$1: no single line saying the saved settings were not restored"
    [ "$(grep -c '^error: marblit~: invalid message$' "edit-$1.log")" -eq 1 ] ||
        fail "$1: no error line for Find Last Error to lead to the panel"
    "$check" same "edit-$1.wav" 0 3
}
refused_whole too-few 's/ [^ ]*;$/;/'
refused_whole other-format 's/^#A saved 4 /#A saved 5 /'
# one field not what the panel writes, or out of its range: that field at
# its default or clipped, with a line naming it, and every other field
# restored (band 0 was saved at 0 dB, its default, so A sounds as saved)
fixed_field() { # NAME EXPECTED-LINE SED-EXPRESSION | NAME EXPECTED-LINE fields K V ...
    local name=$1 line=$2
    shift 2
    edit "$name" "$@"
    [ "$(grep -c "^marblit-ui~: $line" "edit-$name.log")" -eq 1 ] || fail "$name: no line '$line'"
    grep -q -i -E 'error|not restored' "edit-$name.log" && fail "$name: more than that field refused"
    return 0
}
fixed_field symbol "saved level of band 0 is not what the panel writes: restored as 0 dB" \
    's/^#A saved 4 1 -20 320 0 0 0 0/#A saved 4 1 -20 320 0 x 0 0/'
"$check" same edit-symbol.wav 0 2
fixed_field refused-level "saved level of band 0 is one the object refuses: restored as 0 dB" \
    's/^#A saved 4 1 -20 320 0 0 0 0/#A saved 4 1 -20 320 0 0 1 0/' # 1024 dB
"$check" same edit-refused-level.wav 0 2
fixed_field low-half-out-of-range "saved level of band 0 is not what the panel writes" \
    's/^#A saved 4 1 -20 320 0 0 0 0/#A saved 4 1 -20 320 0 0 0 70000/'
"$check" same edit-low-half-out-of-range.wav 0 2
fixed_field switch-not-0-or-1 "saved accurate switch is neither 0 nor 1: restored as on" \
    's/^#A saved 4 1 /#A saved 4 7 /'
"$check" same edit-switch-not-0-or-1.wav 0 2
fixed_field glide-too-long "saved glide time 60001 ms is outside 0 to 60000 ms: restored as 60000 ms" \
    's/^#A saved 4 1 -20 320 0 /#A saved 4 1 -9 468 49664 /'
"$check" differ edit-glide-too-long.wav 0 2 # (the change at 50 ms glides over a minute)
"$check" differ edit-glide-too-long.wav 0 3 # (the levels are restored)
# the restore's low ends: a glide of -1 ms (-24 -256 0), restored as 0 (the
# change steps); a make-up gain of -100 dB (-18 -400 0), as the panel would
# have saved a typed one had it let it through, restored as -60 dB
fixed_field glide-negative "saved glide time -1 ms is outside 0 to 60000 ms: restored as 0 ms" \
    's/^#A saved 4 1 -20 320 0 /#A saved 4 1 -24 -256 0 /'
"$check" differ edit-glide-negative.wav 0 2 # (no glide: the change at 50 ms steps)
fixed_field makeup-too-low "saved make-up gain -100 dB is outside -60 to 24 dB: restored as -60 dB" \
    fields 98 -18 99 -400 100 0
"$check" scaled edit-makeup-too-low.wav 0 2 0.001
# a make-up gain of 30 dB (-20 480 0), as the panel saved a typed one before
# it held them to -60..24: restored as 24 dB, A its levels times 10^(24/20)
fixed_field makeup-too-high "saved make-up gain 30 dB is outside -60 to 24 dB: restored as 24 dB" \
    fields 98 -20 99 480 100 0
"$check" scaled edit-makeup-too-high.wav 0 2 15.848931924611133
# the analyzer's switches and the curve switch: not a number, at its
# default (off); saved on, restored without a line, the sound as saved
fixed_field analyzer-symbol "saved analyzer switch is not a number: restored as off" \
    fields 101 x
"$check" same edit-analyzer-symbol.wav 0 2
fixed_field analyzer-input-odd "saved analyzer input switch is neither 0 nor 1: restored as on" \
    fields 101 1 102 3
"$check" same edit-analyzer-input-odd.wav 0 2
edit analyzer-on fields 101 1 102 1 103 1
grep -q -i -E 'error|not restored|marblit-ui~:' edit-analyzer-on.log && fail "a saved analyzer switch on got a line"
"$check" same edit-analyzer-on.wav 0 2
# saved by earlier versions (the first panel's line edited back): format 3
# (no analyzer) reopens as saved; format 2 (no glide time) with changes as
# steps; format 1 (no accurate switch either) with accurate mode off too
earlier() { # FROM TO
    awk -v from="$1" -v to="$2" 'BEGIN { done = 0 }
        /^#A saved / && !done { done = 1; NF = 2 + 101; $0 = $0; sub(from, to); $0 = $0 ";" }
        { print }' saved.pd >parent.pd
}
earlier '^#A saved 4 ' '#A saved 3 '
run driver_open.pd format3.log
grep -q -i -E 'error|not restored' format3.log && fail "a format 3 setting was refused"
"$check" same open.wav 0 2
earlier '^#A saved 4 1 -20 320 0 ' '#A saved 2 1 '
run driver_open.pd format2.log
grep -q -i -E 'error|not restored' format2.log && fail "a format 2 setting was refused"
"$check" same open.wav 0 6
earlier '^#A saved 4 1 -20 320 0 ' '#A saved 1 '
run driver_open.pd format1.log
grep -q -i -E 'error|not restored' format1.log && fail "a format 1 setting was refused"
"$check" same open.wav 0 5
# a make-up gain of +6 dB written the panel's way (6 = 384 * 65536 * 2^-22):
# restored, A is its levels times 10^(6/20)
fields 98 -22 99 384 100 0 <saved.pd >parent.pd
run driver_open.pd makeup.log
grep -q -i -E 'error|not restored' makeup.log && fail "a saved make-up gain was refused"
"$check" scaled open.wav 0 2 1.9952623149688795

# 4. values typed into the boxes beyond both ends of their ranges (through
# the boxes' receive names), and the curve switched on: each value held to
# its box's range, saved so, and reopened without a line, the curve switch
# on again. driver_typed.pd types the high ends (band 17 at 500 dB, band 3
# at -1e9, make-up gains of 1e9, 100 and 30 dB, a glide of 1e9 ms); its copy
# with the signs turned, the low ends.
cp "$here"/typed_parent.pd "$here"/dollar.pd "$work/"
sed -e 's/^#X msg 20 300 500;/#X msg 20 300 -500;/' -e 's/^#X msg 160 300 -1e+09;/#X msg 160 300 1e+09;/' \
    -e 's/^#X msg 300 300 1e+09 \\, 100 \\, 30;/#X msg 300 300 -1e+09 \\, -100 \\, -61;/' \
    -e 's/^#X msg 500 300 1e+09;/#X msg 500 300 -1e+09 \\, -5;/' "$here/driver_typed.pd" >"$work/driver_typed_low.pd"
cmp -s "$work/driver_typed_low.pd" "$here/driver_typed.pd" && fail "the low ends' driver is the high ends'"
typed() { # DRIVER NAME FIRST-REPORT SECOND-REPORT GLIDE-AND-MAKEUP-TRIPLES
    cp "$here"/typed_parent.pd "$work/"
    [ "$1" = driver_typed.pd ] && cp "$here/driver_typed.pd" "$work/"
    run "$1" "$2.log"
    cat "$2.log"
    grep -q -i -E 'error|not restored|marblit-ui~:' "$2.log" && fail "$2: a typed value got a console line"
    [ "$(grep '^typed:' "$2.log")" = "$(printf 'typed: %s\ntyped: %s' "$3" "$4")" ] ||
        fail "$2: the typed levels were not held to their box's range"
    [ "$(grep '^#A saved ' typed_parent.pd | awk '{ print $5, $6, $7, $101, $102, $103, $106 }')" = \
        "$5 1" ] || fail "$2: a typed glide or make-up gain was not held to its range, or the curve not saved on"
    timeout 120 "$pd" -nogui -noaudio -batch -noprefs -path "$objects" -open typed_parent.pd \
        -send "pd quit" >"$2-open.log" 2>&1 || fail "Pd ended badly reopening typed_parent.pd"
    cat "$2-open.log"
    grep -q -i -E 'error|not restored|marblit-ui~:' "$2-open.log" && fail "$2: the typed values were not restored"
    [ "$(grep '^typed:' "$2-open.log")" = "typed: $4" ] || fail "$2: the typed levels were not restored"
    grep -q '^typed-curve: 1$' "$2-open.log" || fail "$2: the curve switch was not restored on"
}
zeros17() { printf '0 %.0s' $(seq 17); }
# 60000 ms is -9 468 49152, 24 dB -20 384 0; 0 ms is 0 0 0, -60 dB -19 -480 0
typed driver_typed.pd typed "$(zeros17)40 0 0 0 0 0 0 0 0 0 0 0 0 0" \
    "0 0 0 -100 0 0 0 0 0 0 0 0 0 0 0 0 0 40 0 0 0 0 0 0 0 0 0 0 0 0 0" "-9 468 49152 -20 384 0"
typed driver_typed_low.pd typed-low "$(zeros17)-100 0 0 0 0 0 0 0 0 0 0 0 0 0" \
    "0 0 0 40 0 0 0 0 0 0 0 0 0 0 0 0 0 -100 0 0 0 0 0 0 0 0 0 0 0 0 0" "0 0 0 -19 -480 0"

# the curve redrawn when the mode changes: a new panel's flat curve in
# accurate mode, then after its switch is turned off the plain bank's, which
# lies some dB above it (the plain bank's overlap)
cp "$here"/driver_curve.pd "$here"/typed_parent.pd "$work/"
run driver_curve.pd curve.log
grep -q -i -E 'error' curve.log && { cat curve.log; fail "errors while drawing the curve"; }
awk '/^print: list curve-accurate/ { for (i = 4; i <= NF; ++i) a[i] = $i; n = NF }
     /^print: list curve-plain/ { for (i = 4; i <= NF; ++i) if ($i - a[i] > 1) ++more; m = NF }
     END { exit !(n == 304 && m == 304 && more > 250) }' curve.log ||
    fail "the curve was not redrawn after accurate mode was switched off"

# 5. curves and curve files through the panel's inlet: the panel reports
# each change of the levels the object itself shows for the same messages
# (read back by get after each), and nothing else; each refused one (a
# falling curve, a broken file) gets its line from both
cp "$here"/curve.pd "$here"/graphiceq-127.txt "$here"/two-column.txt "$here"/broken.txt "$work/"
run curve.pd curve-message.log
[ "$(grep '^panel:' curve-message.log | sed 's/^panel://')" = \
    "$(grep '^object:' curve-message.log | sed 's/^object://' | uniq)" ] ||
    { cat curve-message.log; fail "the panel did not take the levels the object chose for each curve and file"; }
[ "$(grep -c '^panel:' curve-message.log)" -eq 7 ] || fail "not seven changes from the ten curve messages"
[ "$(grep -c '^error: marblit~: curve takes frequencies that rise' curve-message.log)" -eq 2 ] ||
    fail "the refused curve did not get one line from the panel and one from the object"
[ "$(grep -c '^error: marblit~: read .*broken.txt: not a GraphicEQ or two-column curve (line 1)$' curve-message.log)" -eq 2 ] ||
    fail "the broken file did not get one line from the panel and one from the object"
[ "$(grep -c -i error curve-message.log)" -eq 4 ] || fail "other errors with the curves"
grep -q '^GraphicEQ: 20 -3; ' written.txt || fail "the written curve file is not the GraphicEQ of the levels"

# 6. presets and the A/B switch (driver_presets.pd, then reopened by
# driver_presets_open.pd): each recall reports the levels stored, an empty
# slot gets its line, and the slots and the switch's side come back
cp "$here"/presets_parent.pd "$here"/driver_presets.pd "$here"/driver_presets_open.pd "$work/"
run driver_presets.pd presets.log
run driver_presets_open.pd presets-open.log
X="0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0" Y="0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0 -1 -2 0" Z="7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7"
[ "$(grep '^presets:' presets.log | sed 's/^presets: //' | tr '\n' /)" = "$X/$Y/$X/$Y/$Z/$Y/$Z/$Y/$Z/" ] ||
    { cat presets.log; fail "the presets and the A/B switch did not recall what they held"; }
[ "$(grep -c '^marblit-ui~: preset 5 is empty$' presets.log)" -eq 1 ] || fail "an empty preset got no line"
[ "$(grep '^presets:' presets-open.log | sed 's/^presets: //' | tr '\n' /)" = "$Z/$Y/$X/" ] ||
    { cat presets-open.log; fail "the reopened panel did not keep its presets and A/B settings"; }
grep -q -i -E 'error|not restored' presets.log presets-open.log && fail "errors with the presets"
# a slot's flag that is not what the panel writes: that slot left empty
awk 'BEGIN { done = 0 } /^#A saved / && !done { done = 1; $(104 + 3) = 7 } { print }' presets_parent.pd \
    >presets_edited.pd && mv presets_edited.pd presets_parent.pd
run driver_presets_open.pd presets-edited.log
grep -q '^marblit-ui~: saved preset 1 is not what the panel writes: left empty' presets-edited.log ||
    fail "a preset's flag that the panel does not write got no line"

# 6b. drawing across the bands (driver_draw.pd, by the array's messages):
# each poll that finds moved points makes one change, the drawn values held
# to the sliders' range and steps, every other band kept exactly (a level
# beyond the frame too); a point rounded back to its level changes nothing;
# nothing is taken while drawing is off, and turning it on shows the levels
cp "$here"/presets_parent.pd "$here"/driver_draw.pd "$work/"
run driver_draw.pd draw.log
zeros() { printf ' 0%.0s' $(seq "$1"); }
ones() { printf ' 1%.0s' $(seq "$1"); }
expected="-100$(zeros 30)/-100 0 0 12.5 -24$(zeros 26)/$(ones 31 | cut -c2-)/1 1 1 1 1 1 -7.5$(ones 24)/"
[ "$(grep '^presets:' draw.log | sed 's/^presets: //' | tr '\n' /)" = "$expected" ] ||
    { cat draw.log; fail "the drawn points did not become the changes expected"; }
grep -q -i error draw.log && fail "errors while drawing"

# 7. two channels through one panel (Pd 0.54 and later)
if [ "$multichannel" = multichannel ]; then
    "$make_input" make input.wav 2 >/dev/null
    run multichannel.pd mc.log
    cat mc.log
    grep -q -i -E 'error|couldn.t create' mc.log && fail "the multichannel patch shows errors"
    "$check" same mc.wav 0 2
    "$check" same mc.wav 1 3
    "$check" differ mc.wav 0 1
else
    echo "(no multichannel signals in this Pd: that part skipped)"
fi
echo "the panel: set, reported, saved, restored, refused, independent, as the plain object"
