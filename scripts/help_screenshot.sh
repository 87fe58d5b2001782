#!/usr/bin/env bash
# The pictures in the README, made from the real patches in Pd's own GUI on
# a virtual screen:
#   help   the help patch: DSP on, the smile preset clicked and the 1k slider
#          dragged up, then the help window captured (docs/help.png)
#   panel  the panel abstraction [marblit-ui~] in a patch of its own: DSP on,
#          the smile preset as its creation arguments, the curve switched on
#          and the 1k slider dragged down, then the panel captured
#          (docs/panel.png)
#   analyzer the same panel, its analyzer and the input's switched on too,
#          captured after 3 s of noise (docs/analyzer.png)
#   scripts/help_screenshot.sh [help|panel|analyzer|all] [OUT.png]   (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
what=${1:-all}
out=${2:-}
case "$what" in
help | panel | analyzer | all) ;;
*)
    echo "usage: scripts/help_screenshot.sh [help|panel|analyzer|all] [OUT.png]" >&2
    exit 2
    ;;
esac
scripts/deps.sh build screenshot
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DMARBLIT_TESTS=OFF >/dev/null
cmake --build build/demo -j "$(nproc)" --target marblit_module >/dev/null

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
pd_pid=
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

# Opens Pd's GUI on the patches and waits for the window named NAME.
open_window() { # NAME PATCH...
    local name=$1 args=() patch
    shift
    for patch in "$@"; do
        args+=(-open "$patch")
    done
    pd -noaudio -noprefs -nrt -path "$top/objects" "${args[@]}" >"$work/pd.log" 2>&1 &
    pd_pid=$!
    window=
    for _ in $(seq 50); do
        window=$(xdotool search --name "$name" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { cat "$work/pd.log"; echo "help_screenshot.sh: no $name window" >&2; exit 1; }
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
close_window() {
    kill "$pd_pid" 2>/dev/null || true
    wait "$pd_pid" 2>/dev/null || true
    pd_pid=
}
# Canvas point (x, y) of the window on the screen: the canvas starts below
# the menu bar.
at() { echo $((X + 2 + $1)) $((Y + 42 + $2)); }
# Drags from canvas point (x, y0) through the y values that follow.
drag() { # X Y0 Y...
    local x=$1 y=$2 hx hy
    shift 2
    read -r hx hy < <(at "$x" "$y")
    xdotool mousemove "$hx" "$hy" mousedown 1
    for y in "$@"; do
        read -r hx hy < <(at "$x" "$y")
        xdotool mousemove "$hx" "$hy"
        sleep 0.05
    done
    xdotool mouseup 1
}
click() { # X Y
    local hx hy
    read -r hx hy < <(at "$1" "$2")
    xdotool mousemove "$hx" "$hy" click 1
}

help_picture() { # OUT.png
    # DSP on, from a small window beside the help patch.
    cat >"$work/dsp_on.pd" <<'EOF'
#N canvas 1060 40 200 80 10;
#X obj 10 10 loadbang;
#X msg 10 40 \; pd dsp 1;
#X connect 0 0 1 0;
EOF
    open_window 'marblit~-help.pd' "$top/patches/marblit~-help.pd" "$work/dsp_on.pd"
    # The smile preset, then the 1k slider (band 17) from 0 dB up to about +12.
    click 360 660
    sleep 0.5
    drag 539 239 230 220 210 207
    sleep 2
    mkdir -p "$(dirname "$1")"
    import -window "$window" "$1"
    echo "help_screenshot.sh: wrote $1"
    close_window
}

panel_picture() { # OUT.png [analyzer]
    # The panel at (20, 50); DSP on, noise in, the output muted.
    cat >"$work/panel.pd" <<'EOF'
#N canvas 40 40 660 400 10;
#X obj 20 10 loadbang;
#X msg 20 30 \; pd dsp 1;
#X obj 200 10 noise~;
#X obj 20 50 marblit-ui~ 9 8 7 6 5 4 3 2 1 0 -1 -2 -3 -4 -5 -6 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8;
#X obj 20 380 *~ 0;
#X obj 20 405 dac~;
#X connect 0 0 1 0;
#X connect 2 0 3 0;
#X connect 3 0 4 0;
#X connect 4 0 5 0;
EOF
    open_window 'panel.pd' "$work/panel.pd"
    # The curve switch (at 340, 5 in the panel), then the 1k slider (band 17,
    # 12 + 18 * 17 across, 48 down) from its level down by about 10 dB.
    sleep 1
    click $((20 + 347)) $((50 + 10))
    sleep 0.5
    local slider=$((20 + 12 + 18 * 17 + 7))
    drag "$slider" $((50 + 48 + 62)) $((50 + 48 + 70)) $((50 + 48 + 78)) $((50 + 48 + 84))
    if [ "${2:-}" = analyzer ]; then
        # its switch and the input's, on the line under the curve
        click $((20 + 166)) $((50 + 269))
        sleep 0.3
        click $((20 + 236)) $((50 + 269))
        sleep 3
    fi
    sleep 2.5
    mkdir -p "$(dirname "$1")"
    # the panel alone: its 594 x 301 pixels at (20, 50) of the canvas
    import -window "$window" -crop "596x303+$((2 + 19))+$((42 + 44))" +repage "$1"
    echo "help_screenshot.sh: wrote $1"
    close_window
}

case "$what" in
help) help_picture "${out:-docs/help.png}" ;;
panel) panel_picture "${out:-docs/panel.png}" ;;
analyzer) panel_picture "${out:-docs/analyzer.png}" analyzer ;;
all)
    help_picture docs/help.png
    panel_picture docs/panel.png
    panel_picture docs/analyzer.png analyzer
    ;;
esac
