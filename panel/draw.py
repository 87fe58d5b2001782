"""Painting the levels across the bands: the draw switch, its array over the
curve and [pd draw] that turns a stroke into one request.

Pd lets the mouse draw in an array that is alone in its graph: a press
anywhere in the graph sets the point under it, and dragging sets every point
the stroke passes, in one motion. Pd tells nobody when that happens, so
while the switch is on the panel compares the array with the levels 20
times a second; a band whose point moved takes the drawn value (held to the
sliders' -24..+24 dB and rounded to their 0.5 dB steps), every other band
keeps its level exactly, and the 31 levels go as one request (one change,
one glide). Every committed change (a slider, a recall, a message) sets the
array again, so it always shows the levels and a poll finds nothing to do
until the mouse moves a point."""
from settings import BACK, BANDS, CURVE_H, CURVE_W, CURVE_Y, FRONT, SLIDER_DX, SLIDER_W, SLIDER_X0, TEXT
from canvas import Canvas
from parts import counter

DRAW_POLL_MS = 50  # how often a stroke is looked for while drawing is on
DRAW_LOW, DRAW_HIGH, DRAW_STEP = -24, 24, 0.5  # the sliders' range and steps


def draw_display(c):
    """The array drawn on: point i at slider i's centre, on the curve's
    -24..+24 dB scale; a green line, hidden while the switch is off."""
    first = -(SLIDER_W // 2) / SLIDER_DX
    c.graph(SLIDER_X0, CURVE_Y, [
        "#X array \\$0-draw %d float 8;" % BANDS,
        "#A color 90;",
        "#X coords %.4g %d %.4g %d %d %d 1 0 0;" % (first, DRAW_HIGH, first + CURVE_W / SLIDER_DX,
                                                   DRAW_LOW, CURVE_W, CURVE_H)])


def draw_controls(c, x, y):
    """The draw switch, on the presets' row."""
    c.obj(x, y, "tgl 12 0 \\$0-draw-on \\$0-draw-set draw 15 6 0 8 #fcfcfc %s %s 0 1"
          % (FRONT, TEXT))


def draw():
    """[pd draw]: the switch shows the array and polls it; a poll that finds
    moved points sends the merged levels as one request."""
    c = Canvas("#N canvas 120 100 760 560 draw 10;")
    c.text(10, 10, "Drawing across the bands: while the switch is on the array \\$0-draw is "
                   "shown over the curve and compared with the levels every %d ms. The bands "
                   "whose points the mouse moved take the drawn value (held to %d..%d dB \\, "
                   "rounded to %g dB) \\, the others keep theirs \\, and the 31 levels go as one "
                   "request. Each committed change sets the array again., f 110"
                   % (DRAW_POLL_MS, DRAW_LOW, DRAW_HIGH, DRAW_STEP))
    c.obj(560, 60, "array define \\$0-drawn %d" % BANDS)
    loadbang = c.obj(400, 60, "loadbang")
    own = c.obj(400, 85, "f \\$0", (loadbang, 0))
    c.msg(400, 110, "\\; \\$1-draw edit 1 \\; \\$1-draw width 2 \\; \\$1-draw vis 0", (own, 0))

    # the switch: the array shown (and set to the levels) or hidden, the poll
    # started or stopped
    switched = c.obj(10, 60, "r \\$0-draw-on")
    t_on = c.obj(10, 85, "t f f b", (switched, 0))
    vis = c.msg(120, 110, "vis \\$1", (t_on, 1))
    c.obj(120, 135, "s \\$0-draw", (vis, 0))
    poll = c.obj(10, 160, "metro %d" % DRAW_POLL_MS, (t_on, 0))
    # the array shows the levels, held to the frame, after every committed
    # change, when the switch is turned on and after a poll's request
    woken = c.obj(400, 160, "r \\$0-wake")
    show, shown = counter(c, 400, 185, BANDS)
    c.connect(woken, 0, show, 0)
    c.connect(t_on, 2, show, 0)
    t_shown = c.obj(400, 285, "t f f", (shown, 0))
    held = c.obj(400, 310, "tabread \\$0-levels", (t_shown, 0))
    clip = c.obj(400, 335, "clip %d %d" % (DRAW_LOW, DRAW_HIGH), (held, 0))
    c.obj(400, 360, "tabwrite \\$0-draw", (clip, 0), (t_shown, 1, 1))

    # a poll: the moved flag cleared, every band merged, then one request
    # if a point had moved
    t_poll = c.obj(10, 185, "t b b b", (poll, 0))
    clear = c.msg(200, 210, "0", (t_poll, 2))
    c.obj(200, 235, "v \\$0-draw-moved", (clear, 0))
    start, index = counter(c, 10, 210, BANDS)
    c.connect(t_poll, 1, start, 0)
    t_i = c.obj(10, 310, "t f f f", (index, 0))
    drawn = c.obj(10, 340, "tabread \\$0-draw", (t_i, 0))
    level = c.obj(180, 340, "tabread \\$0-levels", (t_i, 1))
    t_drawn = c.obj(10, 365, "t f f", (drawn, 0))
    # a point moved when it no longer shows its level (held to the frame)
    held_level = "min(max($f2 \\, %d) \\, %d)" % (DRAW_LOW, DRAW_HIGH)
    merged = c.obj(10, 400, "expr if($f1 != %s \\, floor(min(max($f1 \\, %d) \\, %d) / %g + "
                            "0.5) * %g \\, $f2)" % (held_level, DRAW_LOW, DRAW_HIGH, DRAW_STEP,
                                                    DRAW_STEP),
                   (t_drawn, 0), (level, 0, 1))
    c.obj(10, 430, "tabwrite \\$0-drawn", (merged, 0), (t_i, 2, 1))
    moved = c.obj(200, 400, "expr $f1 != " + held_level, (t_drawn, 1), (level, 0, 1))
    is_moved = c.obj(200, 425, "sel 1", (moved, 0))
    one = c.msg(200, 450, "1", (is_moved, 0))
    c.obj(200, 475, "v \\$0-draw-moved", (one, 0))
    any_moved = c.obj(600, 210, "v \\$0-draw-moved", (t_poll, 0))
    send = c.obj(600, 235, "sel 1", (any_moved, 0))
    # the request, then the array shown again (a rounded point that equals
    # its level changes nothing, and must not be found again)
    t_send = c.obj(600, 260, "t b b", (send, 0))
    c.connect(t_send, 0, show, 0)
    request = c.obj(600, 335, "array get \\$0-drawn", (t_send, 1))
    c.obj(600, 360, "s \\$0-request", (request, 0))
    return c
