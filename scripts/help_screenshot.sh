#!/usr/bin/env bash
# The picture of the help patch in the README, made from the real patch in
# Pd's own GUI on a virtual screen: DSP on, the smile preset clicked and the
# 1k slider dragged up, then the help window captured.
#   scripts/help_screenshot.sh [OUT.png]     (default docs/help.png)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=${1:-docs/help.png}
scripts/deps.sh build screenshot
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=OFF >/dev/null
cmake --build build/demo -j "$(nproc)" --target marblit_module >/dev/null

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
    [ -n "${pd_pid:-}" ] && kill "$pd_pid" 2>/dev/null
    [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1200x24 >/dev/null 2>&1 &
x_pid=$!
export DISPLAY=$display
sleep 1

# Switches DSP on, from a small window beside the help patch.
cat >"$work/dsp_on.pd" <<'EOF'
#N canvas 1060 40 200 80 10;
#X obj 10 10 loadbang;
#X msg 10 40 \; pd dsp 1;
#X connect 0 0 1 0;
EOF
pd -noaudio -noprefs -nrt -path "$top/objects" -open "$top/equalizer/marblit~-help.pd" \
    -open "$work/dsp_on.pd" >"$work/pd.log" 2>&1 &
pd_pid=$!
window=
for _ in $(seq 50); do
    window=$(xdotool search --name 'marblit~-help.pd' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { cat "$work/pd.log"; echo "help_screenshot.sh: no help window" >&2; exit 1; }
sleep 2

# Canvas point (x, y) on the screen: the canvas starts below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
at() { echo $((X + 2 + $1)) $((Y + 42 + $2)); }
# The smile preset, then the 1k slider (band 17) from 0 dB up to about +12.
read -r sx sy < <(at 360 720)
xdotool mousemove "$sx" "$sy" click 1
sleep 0.5
read -r hx hy < <(at 539 239)
xdotool mousemove "$hx" "$hy" mousedown 1
for y in 230 220 210 207; do
    read -r hx hy < <(at 539 "$y")
    xdotool mousemove "$hx" "$hy"
    sleep 0.05
done
xdotool mouseup 1
sleep 2
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "help_screenshot.sh: wrote $out"
