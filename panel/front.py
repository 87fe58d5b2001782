"""What the parent shows (sliders, boxes, switches), [pd controls] that turns
them into requests, and [pd makeup]."""
from settings import (
    ANALYZER_BOTTOM, ANALYZER_TOP, BACK, BANDS, BOX_HIGH, BOX_LOW, CURVE_H, CURVE_W, CURVE_Y, FRONT, GLIDE_LONGEST, HEIGHT,
    LABELS, MAKEUP_HIGH, MAKEUP_LOW, NUMBER_Y, SLIDER_DX, SLIDER_H, SLIDER_W, SLIDER_X0,
    SLIDER_Y, TEXT, WIDTH
)
from canvas import Canvas
from draw import draw_controls, draw_display


def panel(c):
    """What the parent shows: background, title, controls, sliders, boxes,
    the curve."""
    c.obj(0, 0, "cnv 15 %d %d empty empty marblit~ 8 12 0 12 %s %s 0" % (WIDTH, HEIGHT, BACK, TEXT))
    c.obj(110, 5, "bng 15 250 50 0 \\$0-reset empty reset 19 8 0 10 #fcfcfc %s %s" % (FRONT, TEXT))
    c.add("#X floatatom 250 5 5 %d %d 0 - \\$0-makeup-set \\$0-makeup-in 0;" % (MAKEUP_LOW, MAKEUP_HIGH))
    c.obj(198, 5, "cnv 1 1 1 empty empty make-up 0 8 0 10 %s %s 0" % (BACK, TEXT))
    c.obj(292, 5, "cnv 1 1 1 empty empty dB 0 8 0 10 %s %s 0" % (BACK, TEXT))
    c.obj(340, 5, "tgl 15 0 \\$0-curve-on \\$0-curve-set curve 19 8 0 10 #fcfcfc %s %s 0 1"
          % (FRONT, TEXT))
    c.obj(410, 5, "tgl 15 0 \\$0-accurate-in \\$0-accurate-set accurate 19 8 0 10 #fcfcfc %s %s 0 1"
          % (FRONT, TEXT))
    c.obj(484, 5, "cnv 1 1 1 empty empty glide 0 8 0 10 %s %s 0" % (BACK, TEXT))
    c.add("#X floatatom 518 5 5 0 %d 0 - \\$0-glide-set \\$0-glide-in 0;" % GLIDE_LONGEST)
    c.obj(562, 5, "cnv 1 1 1 empty empty ms 0 8 0 10 %s %s 0" % (BACK, TEXT))
    for i in range(BANDS):
        x = SLIDER_X0 + SLIDER_DX * i
        dy = -7 if i % 2 == 0 else -19
        c.obj(x, SLIDER_Y, "vsl %d %d -24 24 0 0 \\$0-b%d \\$0-s%d %s 0 %d 0 8 #fcfcfc %s %s 0 1"
              % (SLIDER_W, SLIDER_H, i, i, LABELS[i], dy, FRONT, TEXT))
        y = NUMBER_Y + (0 if i % 2 == 0 else 18)
        c.add("#X floatatom %d %d 6 %d %d 0 - \\$0-n%d \\$0-t%d 8;"
              % (x - 8, y, BOX_LOW, BOX_HIGH, i, i))
    right = SLIDER_X0 + SLIDER_DX * (BANDS - 1) + SLIDER_W + 4
    for y, text in ((SLIDER_Y, "+24"), (SLIDER_Y + SLIDER_H // 2 - 4, "0"),
                    (SLIDER_Y + SLIDER_H - 8, "-24"), (CURVE_Y, "+24"),
                    (CURVE_Y + CURVE_H // 2 - 4, "0"), (CURVE_Y + CURVE_H - 8, "-24")):
        c.obj(right, y, "cnv 1 1 1 empty empty %s 0 4 0 8 %s %s 0" % (text, BACK, TEXT))
    c.obj(SLIDER_X0, CURVE_Y + CURVE_H // 2, "cnv 1 %d 1 empty empty empty 0 0 0 8 #a0a0a0 %s 0"
          % (CURVE_W, TEXT))
    analyzer_display(c)
    c.graph(SLIDER_X0, CURVE_Y, [
        "#X array \\$0-curve 301 float 8;",
        "#X coords 0 24 300 -24 %d %d 1 0 0;" % (CURVE_W, CURVE_H)])
    draw_display(c)  # over the curve, hidden until drawing is switched on
    # says why there is no curve (switched off, or DSP off); empty while drawn
    c.obj(SLIDER_X0 + CURVE_W // 2 - 60, CURVE_Y + CURVE_H // 2 - 14,
          "cnv 1 1 1 empty \\$0-curve-note empty 0 6 0 10 %s %s 0" % (BACK, TEXT))
    c.obj(SLIDER_X0, CURVE_Y + CURVE_H + 2,
          "cnv 1 1 1 empty empty measured:\\ 20\\ Hz\\ to\\ 20\\ kHz 0 6 0 8 %s %s 0" % (BACK, TEXT))
    analyzer_controls(c, CURVE_Y + CURVE_H + 10)
    from presets import presets_controls
    presets_controls(c, CURVE_Y + CURVE_H + 28)
    draw_controls(c, 330, CURVE_Y + CURVE_H + 28)


def analyzer_display(c):
    """The analyzer behind the curve, on its scale with 0 dB (a full-scale
    sine) at the top: the output's band levels (blue) and their peaks (red)
    as a dash over each band, the input's (grey) as a line through the
    bands' centres; each
    hidden while not shown. Dash i spans the frame's i-th 31st; the line's
    point i lies at slider i's centre (18 px apart, the first 7 px in)."""
    first = -(SLIDER_W // 2) / SLIDER_DX
    # (colours as Pd writes them, R G B a digit each: peaks red, the
    # output's levels blue, the input's grey; the curve stays black)
    for name, style, colour, x0, x1 in (
            ("rta-peaks", 10, 900, 0, BANDS), ("rta-output", 10, 9, 0, BANDS),
            ("rta-input", 8, 555, first, first + CURVE_W / SLIDER_DX)):
        c.graph(SLIDER_X0, CURVE_Y, [
            "#X array \\$0-%s-shown 31 float %d;" % (name, style),
            "#A color %d;" % colour,
            "#X coords %.4g %d %.4g %d %d %d 1 0 0;" % (x0, ANALYZER_TOP, x1, ANALYZER_BOTTOM,
                                                       CURVE_W, CURVE_H)])


def analyzer_controls(c, y):
    """The analyzer's switch, its input's (shown while both are on), the
    peaks' reset, the match button and a curve file's load and save, on the
    line under the curve."""
    c.obj(160, y, "tgl 12 0 \\$0-rta-on \\$0-rta-set analyzer 15 6 0 8 #fcfcfc %s %s 0 1"
          % (FRONT, TEXT))
    c.obj(230, y, "tgl 12 0 \\$0-rta-input-on \\$0-rta-input-set input 15 6 0 8 #fcfcfc %s %s 0 1"
          % (FRONT, TEXT))
    c.obj(286, y, "bng 12 250 50 0 \\$0-rta-clear empty peaks 15 6 0 8 #fcfcfc %s %s" % (FRONT, TEXT))
    c.obj(338, y, "bng 12 250 50 0 \\$0-match-click empty match 15 6 0 8 #fcfcfc %s %s"
          % (FRONT, TEXT))
    c.obj(390, y, "bng 12 250 50 0 \\$0-load-click empty load 15 6 0 8 #fcfcfc %s %s"
          % (FRONT, TEXT))
    c.obj(436, y, "bng 12 250 50 0 \\$0-save-click empty save 15 6 0 8 #fcfcfc %s %s"
          % (FRONT, TEXT))
    c.obj(486, y + 6, "cnv 1 1 1 empty empty analyzer:\\ top\\ 0\\ dBFS 0 0 0 8 %s %s 0"
          % (BACK, TEXT))


def makeup():
    """[pd makeup]: a make-up gain in dB from the box (typed) or the saved
    settings, held to MAKEUP_LOW..MAKEUP_HIGH (the box shows what is taken);
    kept, and the output's factor set to 10^(dB/20) (exactly 1 at 0 dB)."""
    c = Canvas("#N canvas 140 120 520 260 makeup 10;")
    c.text(10, 10, "the make-up gain \\, %d to %d dB (a value outside is clipped \\, and the box "
                   "shows it): at 0 dB the output is multiplied by exactly 1, f 80"
                   % (MAKEUP_LOW, MAKEUP_HIGH))
    typed = c.obj(10, 50, "r \\$0-makeup-in")
    clip = c.obj(10, 75, "clip %d %d" % (MAKEUP_LOW, MAKEUP_HIGH))
    t = c.obj(10, 100, "t b f f f")
    show = c.msg(250, 130, "set \\$1")
    to_box = c.obj(250, 155, "s \\$0-makeup-set")
    keep = c.obj(160, 130, "v \\$0-makeup")
    factor = c.obj(10, 155, "expr pow(10 \\, $f1 / 20)")
    send = c.obj(10, 180, "s \\$0-makeup-factor")
    update = c.obj(10, 220, "s \\$0-curve-update")
    c.chain(typed, clip, t)
    c.connect(t, 3, show, 0)
    c.connect(show, 0, to_box, 0)
    c.connect(t, 2, keep, 0)
    c.connect(t, 1, factor, 0)
    c.connect(factor, 0, send, 0)
    c.connect(t, 0, update, 0)
    wake = c.obj(160, 220, "s \\$0-wake", (t, 0))
    return c


def controls():
    """[pd controls]: the sliders, the typed levels (held to the boxes'
    BOX_LOW..BOX_HIGH dB, then shown again) and reset, as requests."""
    c = Canvas("#N canvas 100 80 560 640 controls 10;")
    c.text(10, 10, "Each slider and level box sends a request for its band (a typed level held "
                   "to %d to %d dB \\, then every box shown again \\, so that the box shows what "
                   "was taken) \\; reset sends reset., f 90" % (BOX_LOW, BOX_HIGH))
    request = c.obj(10, 600, "s \\$0-request")
    show = c.obj(300, 600, "s \\$0-show")
    for i in range(BANDS):
        x = 10 + 130 * (i % 4)
        y = 60 + 65 * (i // 4)
        slider = c.obj(x, y, "r \\$0-b%d" % i)
        typed = c.obj(x + 55, y, "r \\$0-t%d" % i)
        t = c.obj(x + 55, y + 20, "t b f")
        clip = c.obj(x + 55, y + 40, "clip %d %d" % (BOX_LOW, BOX_HIGH))
        prepend = c.obj(x, y + 40, "list prepend %d" % i, (slider, 0))
        c.connect(typed, 0, t, 0)
        c.connect(t, 1, clip, 0)
        c.connect(clip, 0, prepend, 0)
        c.connect(t, 0, show, 0)
        c.connect(prepend, 0, request, 0)
    reset = c.obj(400, 580 - 60, "r \\$0-reset")
    reset_msg = c.msg(400, 545, "reset")
    c.chain(reset, reset_msg, request)
    return c
