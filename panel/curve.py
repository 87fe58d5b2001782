"""[pd curve-levels] and [pd curve]: the measured response curve."""
from settings import BANDS
from canvas import Canvas
from parts import counter
from measure import RECORDED, SPECTRUM, analysis, point_db, point_loop


def curve_levels():
    """[pd curve-levels]: on $0-curve-update, the curve's object gets the
    levels relative to the highest (so that its float spectrum neither
    overflows nor vanishes, whatever the levels), and the drawing the
    offset that puts them back: the highest level plus the make-up gain."""
    c = Canvas("#N canvas 120 100 600 400 curve-levels 10;")
    c.text(10, 10, "The curve is the panel's output: the levels relative to the highest go to "
                   "the curve's object \\, the highest level plus the make-up gain is added "
                   "back in dB (the same response \\, without overflow at extreme levels)., f 90")
    update = c.obj(10, 60, "r \\$0-curve-update")
    t = c.obj(10, 85, "t b b b")
    highest = c.obj(200, 110, "array max \\$0-levels")
    keep = c.obj(200, 135, "v \\$0-highest")
    c.connect(update, 0, t, 0)
    c.connect(t, 2, highest, 0)
    c.connect(highest, 0, keep, 0)
    start, index = counter(c, 10, 110, BANDS)
    c.connect(t, 1, start, 0)
    t_i = c.obj(10, 210, "t f f")
    read = c.obj(10, 235, "tabread \\$0-levels")
    read_highest = c.obj(100, 235, "v \\$0-highest")
    relative = c.obj(10, 260, "expr $f1 - $f2")
    write = c.obj(10, 285, "tabwrite \\$0-relative")
    t_read = c.obj(10, 235, "t f b")
    c.connect(index, 0, t_i, 0)
    c.connect(t_i, 1, write, 1)
    c.connect(t_i, 0, read, 0)
    c.connect(read, 0, t_read, 0)
    c.connect(t_read, 1, read_highest, 0)
    c.connect(read_highest, 0, relative, 1)
    c.connect(t_read, 0, relative, 0)
    c.connect(relative, 0, write, 0)
    t_out = c.obj(300, 160, "t b b", (t, 0))
    get = c.obj(300, 210, "array get \\$0-relative")
    to_curve = c.obj(300, 235, "s \\$0-curve-levels")
    c.connect(t_out, 1, get, 0)
    c.connect(get, 0, to_curve, 0)
    h = c.obj(420, 210, "v \\$0-highest")
    m = c.obj(500, 210, "v \\$0-makeup")
    plus = c.obj(420, 260, "+")
    t_sum = c.obj(420, 235, "t b b")
    offset = c.obj(420, 285, "s \\$0-curve-offset")
    c.connect(t_out, 0, t_sum, 0)
    c.connect(t_sum, 0, h, 0)
    c.connect(t_sum, 1, m, 0)
    c.connect(m, 0, plus, 1)
    c.connect(h, 0, plus, 0)
    c.connect(plus, 0, offset, 0)
    return c


def curve():
    """[pd curve]: the measured response. After each change (a wake) while
    the switch is on and DSP runs, the curve's object is measured from
    silence: its state cleared (a switch of mode), one impulse, RECORDED
    samples recorded, one zero-padded spectrum; each point is read from it
    as a complex number and drawn as its power in dB, plus the offset.
    Hidden until measured; a note says why when there is no curve."""
    c = Canvas("#N canvas 120 80 760 620 curve 10;")
    c.text(10, 10, "Measured \\, not computed: this marblit~ has the panel's levels (relative to "
                   "the highest \\, see [pd curve-levels]) and mode. After each change it starts "
                   "from silence (a switch of mode clears its state) \\, gets one impulse \\, "
                   "and its next %d samples are recorded \\; the spectrum of the recording "
                   "\\, padded with zeros \\, plus the highest level and the make-up gain \\, "
                   "is the response \\, read at each point as a complex number. It runs "
                   "(switch~) only while the switch is on \\, DSP runs and a measurement is "
                   "under way (%.1f s at 48 kHz): nothing while off or idle., f 110"
           % (RECORDED, RECORDED / 48000.0))
    switch = c.obj(10, 80, "switch~")
    c.obj(420, 80, "array define \\$0-impulse 1")
    for k, name in enumerate(("response", "re", "im")):
        c.obj(420, 105 + 25 * k, "array define \\$0-%s %d" % (name, SPECTRUM))
    loadbang = c.obj(660, 80, "loadbang")
    one = c.msg(660, 105, "1", (loadbang, 0))
    c.obj(660, 130, "array set \\$0-impulse", (one, 0))
    own = c.obj(560, 105, "f \\$0", (loadbang, 0))
    c.msg(560, 130, "\\; \\$1-curve edit 0", (own, 0))  # drawn, not drawn on
    pulse = c.obj(10, 140, "tabplay~ \\$0-impulse")
    eq = c.obj(10, 180, "marblit~", (pulse, 0))
    levels = c.obj(100, 140, "r \\$0-curve-levels")
    c.connect(levels, 0, eq, 0)
    record = c.obj(10, 210, "tabwrite~ \\$0-response", (eq, 0))
    c.sub(10, 240, "analysis", analysis())

    # on and off: measured only while the switch is on and DSP runs, after
    # each change (a wake); otherwise the curve is hidden and a note says why
    switched = c.obj(200, 60, "r \\$0-curve-on")
    enabled = c.obj(200, 85, "v \\$0-curve-enabled")
    started = c.obj(300, 60, "r pd-dsp-started")
    dsp_on = c.msg(300, 85, "1")
    stopped = c.obj(420, 60, "r pd-dsp-stopped")
    dsp_off = c.msg(420, 85, "0")
    running = c.obj(360, 135, "v \\$0-dsp")
    wake = c.obj(540, 60, "r \\$0-wake")
    at_load = c.obj(540, 85, "loadbang")
    t_switched = c.obj(200, 110, "t b f", (switched, 0))
    c.connect(t_switched, 1, enabled, 0)
    decide = c.obj(200, 150, "t b")
    t_running = c.obj(300, 110, "t b f")
    for source, value in ((started, dsp_on), (stopped, dsp_off)):
        c.connect(source, 0, value, 0)
        c.connect(value, 0, t_running, 0)
    c.connect(t_running, 1, running, 0)
    c.connect(t_running, 0, decide, 0)
    c.connect(t_switched, 0, decide, 0)
    c.connect(wake, 0, decide, 0)
    c.connect(at_load, 0, decide, 0)
    read_enabled = c.obj(200, 175, "v \\$0-curve-enabled")
    read_dsp = c.obj(300, 175, "v \\$0-dsp")
    t_decide = c.obj(200, 200, "t b b")
    both = c.obj(200, 225, "expr $f1 + 2 * $f2")
    by_state = c.obj(200, 250, "sel 3 1")
    c.connect(decide, 0, t_decide, 0)
    c.connect(t_decide, 1, read_dsp, 0)
    c.connect(read_dsp, 0, both, 1)
    c.connect(t_decide, 0, read_enabled, 0)
    c.connect(read_enabled, 0, both, 0)
    c.connect(both, 0, by_state, 0)
    shown = c.msg(200, 275, "label empty")
    no_dsp = c.msg(300, 275, "label DSP\\ off:\\ no\\ curve")
    off_note = c.msg(480, 275, "label curve\\ off")
    note = c.obj(480, 300, "s \\$0-curve-note")
    visible = c.msg(600, 300, "vis 1")
    hidden = c.msg(660, 300, "vis 0")
    array = c.obj(600, 325, "s \\$0-curve")
    for m in (shown, no_dsp, off_note):
        c.connect(m, 0, note, 0)
    c.connect(visible, 0, array, 0)
    c.connect(hidden, 0, array, 0)

    # a measurement: hidden, switched on, the state cleared, one impulse and
    # the recording, then after RECORDED samples (and if DSP ran) the spectrum
    # and the drawing
    t_on = c.obj(200, 300, "t b b b b b b", (by_state, 0))
    c.connect(t_on, 5, hidden, 0)
    on = c.msg(200, 325, "1")
    c.connect(t_on, 4, on, 0)
    c.connect(on, 0, switch, 0)
    unmeasured = c.msg(240, 325, "0")
    c.connect(t_on, 4, unmeasured, 0)
    measured = c.obj(240, 350, "v \\$0-measured", (unmeasured, 0))
    ticked = c.obj(560, 350, "bang~")
    yes = c.msg(560, 375, "1", (ticked, 0))
    c.connect(yes, 0, measured, 0)
    mode = c.obj(360, 350, "v \\$0-accurate")
    c.connect(t_on, 3, mode, 0)
    which = c.obj(360, 375, "sel 1", (mode, 0))
    clear_accurate = c.msg(360, 400, "accurate 0 \\, accurate 1", (which, 0))
    clear_plain = c.msg(500, 400, "accurate 1 \\, accurate 0", (which, 1))
    c.connect(clear_accurate, 0, eq, 0)
    c.connect(clear_plain, 0, eq, 0)
    c.connect(t_on, 2, pulse, 0)
    c.connect(t_on, 2, record, 0)
    rate = c.obj(200, 440, "samplerate~")
    c.connect(t_on, 1, rate, 0)
    length = c.obj(200, 465, "expr %d / $f1 + 10" % (RECORDED * 1000), (rate, 0))
    wait = c.obj(200, 490, "delay")
    c.connect(length, 0, wait, 1)
    c.connect(t_on, 0, wait, 0)
    # no measurement while switched off or without DSP
    t_off = c.obj(380, 325, "t b b b")
    stop = c.msg(380, 350, "stop")
    off = c.msg(440, 350, "0")
    c.connect(by_state, 0, shown, 0)
    c.connect(by_state, 1, no_dsp, 0)
    c.connect(by_state, 2, off_note, 0)
    c.connect(by_state, 1, t_off, 0)
    c.connect(by_state, 2, t_off, 0)
    c.connect(t_off, 2, hidden, 0)
    c.connect(t_off, 1, stop, 0)
    c.connect(stop, 0, wait, 0)
    c.connect(t_off, 0, off, 0)
    c.connect(off, 0, switch, 0)
    done = c.obj(200, 520, "t b b b", (wait, 0))
    c.connect(done, 2, stop, 0)  # (stops the recording too)
    c.connect(stop, 0, record, 0)
    read_measured = c.obj(300, 545, "v \\$0-measured")
    c.connect(done, 1, read_measured, 0)
    gate = c.obj(300, 570, "sel 1 0", (read_measured, 0))
    fft = c.obj(400, 570, "s \\$0-fft", (gate, 0))
    c.connect(gate, 1, no_dsp, 0)
    c.connect(done, 0, off, 0)

    # drawing: 301 points from 20 Hz to 20480 Hz, logarithmically, each the
    # complex spectrum's power in dB plus the offset
    t_draw = c.obj(10, 600, "t b b b b", (gate, 0))
    c.connect(t_draw, 0, visible, 0)
    points, zero, srate, t_f, per_rate = point_loop(c, 10, 630)
    c.connect(t_draw, 1, points, 0)
    c.connect(t_draw, 2, zero, 0)
    c.connect(t_draw, 3, srate, 0)
    write = c.obj(200, 900, "tabwrite \\$0-curve")
    # the index first (the right outlet fires first), then its value
    c.connect(t_f, 1, write, 1)
    t_bin, db = point_db(c, 200, 730)
    c.connect(per_rate, 0, t_bin, 0)
    offset = c.obj(500, 815, "r \\$0-curve-offset")
    add = c.obj(200, 840, "+", (db, 0), (offset, 0, 1))
    # (the floor a little above the frame's bottom line: drawn inside it)
    clip = c.obj(200, 870, "clip -23.8 24", (add, 0))
    c.connect(clip, 0, write, 0)
    return c
