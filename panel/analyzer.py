"""[pd analyzer]: the band levels of the panel's input and output, each from
a [marblit-rta~], drawn behind the curve."""
from settings import ANALYZER_FLOOR, ANALYZER_TOP, BANDS
from canvas import Canvas
from parts import counter


def meter(name):
    """[pd rta-NAME]: a [marblit-rta~] on the signal at the inlet, run
    (switch~) only while its levels are shown: its levels and peaks sent on
    every report, "reset" on $0-rta-reset."""
    c = Canvas("#N canvas 160 140 520 220 rta-%s 10;" % name)
    c.text(10, 10, "the %s's band levels (Fast \\, every 100 ms) and peaks \\; computed only "
                   "while shown, f 70" % name)
    inlet = c.obj(10, 50, "inlet~")
    rta = c.obj(10, 110, "marblit-rta~", (inlet, 0))
    run = c.obj(200, 50, "r \\$0-rta-%s-run" % name)
    c.obj(200, 75, "switch~", (run, 0))
    clear = c.obj(300, 50, "r \\$0-rta-reset")
    reset = c.msg(300, 75, "reset", (clear, 0))
    c.connect(reset, 0, rta, 0)
    c.obj(10, 140, "s \\$0-rta-%s-levels" % name, (rta, 0))
    c.obj(150, 140, "s \\$0-rta-%s-peaks" % name, (rta, 1))
    return c


def shown(c, x, y, source, name):
    """The levels sent to `source` kept in $0-NAME as they came, and drawn in
    $0-NAME-shown held to the frame (ANALYZER_FLOOR to its top)."""
    receive = c.obj(x, y, "r \\$0-" + source)
    t = c.obj(x, y + 25, "t b a", (receive, 0))
    c.obj(x + 100, y + 50, "array set \\$0-" + name, (t, 1))
    start, index = counter(c, x, y + 50, BANDS)
    c.connect(t, 0, start, 0)
    t_i = c.obj(x, y + 150, "t f f", (index, 0))
    read = c.obj(x, y + 175, "tabread \\$0-" + name, (t_i, 0))
    clip = c.obj(x, y + 200, "clip %s %s" % (ANALYZER_FLOOR, ANALYZER_TOP), (read, 0))
    write = c.obj(x, y + 225, "tabwrite \\$0-%s-shown" % name)
    c.connect(t_i, 1, write, 1)
    c.connect(clip, 0, write, 0)


def analyzer():
    """[pd analyzer]: inlet 0 the panel's input, inlet 1 its output. The
    switch runs the output's analyzer, the input switch the input's too;
    what is not run is hidden. Switching on starts the peaks again."""
    c = Canvas("#N canvas 120 100 900 560 analyzer 10;")
    c.text(10, 10, "Two marblit-rta~ (Fast \\, every 100 ms): the output's levels and peaks "
                   "always \\, the input's too when its switch is on \\, kept as they come in "
                   "$0-rta-output \\, $0-rta-peaks and $0-rta-input and drawn (held to the "
                   "frame) behind the curve. Off \\, a meter computes nothing (switch~) and its "
                   "drawing is hidden. Switching on \\, or the peaks button \\, starts the peaks "
                   "again., f 120")
    input_in = c.obj(10, 70, "inlet~")
    output_in = c.obj(200, 70, "inlet~")
    c.sub(10, 100, "rta-input", meter("input"), (input_in, 0))
    c.sub(200, 100, "rta-output", meter("output"), (output_in, 0))
    for k, (source, name) in enumerate((("rta-output-levels", "rta-output"),
                                         ("rta-output-peaks", "rta-peaks"),
                                         ("rta-input-levels", "rta-input"))):
        c.obj(10 + 200 * k, 140, "array define \\$0-" + name + " 31")
        shown(c, 10 + 200 * k, 170, source, name)

    # the switches: each kept, then what runs and what shows decided again
    switched = c.obj(620, 70, "r \\$0-rta-on")
    input_switched = c.obj(740, 70, "r \\$0-rta-input-on")
    t_on = c.obj(620, 95, "t b f f", (switched, 0))
    t_input = c.obj(740, 95, "t b f", (input_switched, 0))
    c.obj(620, 145, "v \\$0-rta-enabled", (t_on, 2))
    c.obj(740, 145, "v \\$0-rta-input-enabled", (t_input, 1))
    # switched on: the peaks start again, nothing old drawn
    rising = c.obj(680, 120, "sel 1", (t_on, 1))
    t_rising = c.obj(680, 145, "t b b", (rising, 0))
    c.obj(680, 170, "s \\$0-rta-reset", (t_rising, 0))
    blank = c.msg(620, 200, "\\; \\$1-rta-output-shown const %s \\; \\$1-rta-peaks-shown const %s "
                            "\\; \\$1-rta-input-shown const %s"
                  % (ANALYZER_FLOOR, ANALYZER_FLOOR, ANALYZER_FLOOR))
    zero = c.obj(680, 195, "f \\$0", (t_rising, 1))
    c.connect(zero, 0, blank, 0)
    # drawn, not drawn on: the mouse does not edit them
    loadbang = c.obj(620, 460, "loadbang")
    own = c.obj(620, 485, "f \\$0", (loadbang, 0))
    c.msg(620, 510, "\\; \\$1-rta-output-shown edit 0 \\; \\$1-rta-peaks-shown edit 0 \\; "
                    "\\$1-rta-input-shown edit 0", (own, 0))
    clear = c.obj(800, 170, "r \\$0-rta-clear")
    c.obj(800, 195, "s \\$0-rta-reset", (clear, 0))
    decide = c.obj(620, 260, "t b b", (t_on, 0), (t_input, 0))
    # (the input's first, into the right inlet)
    input_enabled = c.obj(740, 285, "v \\$0-rta-input-enabled", (decide, 1))
    enabled = c.obj(620, 285, "v \\$0-rta-enabled", (decide, 0))
    runs = c.obj(620, 310, "expr $f1 != 0 \\; $f1 != 0 && $f2 != 0", (enabled, 0),
                 (input_enabled, 0, 1))
    output_run = c.obj(620, 360, "s \\$0-rta-output-run", (runs, 0))
    input_run = c.obj(780, 360, "s \\$0-rta-input-run", (runs, 1))
    output_vis = c.msg(620, 335, "vis \\$1", (runs, 0))
    c.obj(620, 385, "s \\$0-rta-output-shown", (output_vis, 0))
    c.obj(620, 410, "s \\$0-rta-peaks-shown", (output_vis, 0))
    input_vis = c.msg(780, 335, "vis \\$1", (runs, 1))
    c.obj(780, 385, "s \\$0-rta-input-shown", (input_vis, 0))
    return c
