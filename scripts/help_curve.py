#!/usr/bin/env python3
"""Writes the help patch's [pd curve] (patches/marblit~-help.pd): the
measured curves of both modes, each a one-shot measurement after every
change (cleared state, one impulse, 131072 samples recorded, one
zero-padded 524288-point spectrum read as complex numbers).

  scripts/help_curve.py      rewrites the subpatch in place

It uses the panel generator's Canvas (panel/canvas.py)."""
import os
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "panel"))
from canvas import Canvas  # noqa: E402
from measure import RECORDED, SPECTRUM, analysis, point_db, point_loop  # noqa: E402

def draw(c, x, y, suffix, write_to):
    """A curve's points: read from its spectrum (measure.point_db), held to
    the curve's range and written."""
    entry, db = point_db(c, x, y, suffix)
    # (the floor a little above the frame's bottom line, so that it is drawn
    # inside the frame, not over its label)
    clip = c.obj(x, y + 90, "clip -29.8 30", (db, 0))
    c.connect(clip, 0, write_to, 0)
    return entry


c = Canvas("#N canvas 120 80 1000 960 curve 0;", tidy_from=10**9)
c.text(10, 10, "The curves are measured \\, not computed: after each level message (and a click on DSP) these two marblit~ (the right one in accurate mode) start from silence (a switch of mode clears a structure's state) \\, get one impulse \\, and their next %d samples are recorded \\; the spectrum of each recording \\, padded with zeros \\, is its response \\, read at each point of the curve. Until then the curves are hidden \\; without DSP they stay hidden (DSP off: no curve). It runs only while measuring: %.1f s after a change at 48 kHz \\, nothing while the levels stay put., f 120" % (RECORDED, RECORDED / 48000.0))
sw = c.obj(10, 210, "switch~")
c.obj(500, 210, "array define \\$0-impulse 1")
for k, name in enumerate(["response", "response-accurate", "re", "im", "re-accurate", "im-accurate"]):
    c.obj(500, 235 + 25 * k, "array define \\$0-%s %d" % (name, SPECTRUM))
lb = c.obj(800, 210, "loadbang")
one = c.msg(800, 235, "1", (lb, 0))
c.obj(800, 260, "array set \\$0-impulse", (one, 0))
eq = c.obj(10, 250, "r \\$0-eq")
levels = c.obj(10, 275, "route accurate glide", (eq, 0))
pulse = c.obj(10, 310, "tabplay~ \\$0-impulse")
plain = c.obj(10, 350, "marblit~", (pulse, 0), (levels, 2))
acc = c.obj(250, 350, "marblit~", (pulse, 0), (levels, 2))
init = c.msg(250, 310, "accurate 1", (lb, 0))
c.connect(init, 0, acc, 0)
rec_p = c.obj(10, 390, "tabwrite~ \\$0-response", (plain, 0))
rec_a = c.obj(250, 390, "tabwrite~ \\$0-response-accurate", (acc, 0))
c.sub(10, 430, "analysis", analysis("", "0"))
c.sub(250, 430, "analysis", analysis("-accurate", "0"))
# a measurement: on every level message and every wake
wake = c.obj(120, 250, "r \\$0-wake")
start = c.obj(560, 480, "t b b b b b b", (eq, 0), (wake, 0))
c.connect(lb, 0, start, 0)  # at load too: no curve until one is measured
hide = c.msg(560, 520, "vis 0")
c.connect(start, 5, hide, 0)
send_p = c.obj(10, 1080, "s \\$0-curve")
send_a = c.obj(150, 1080, "s \\$0-curve-accurate")
send_note = c.obj(700, 900, "s \\$0-curve-note")
c.connect(hide, 0, send_p, 0)
c.connect(hide, 0, send_a, 0)
on = c.msg(880, 480, "1")
c.connect(start, 4, on, 0)
c.connect(on, 0, sw, 0)
unmeasured = c.msg(930, 480, "0")
c.connect(start, 4, unmeasured, 0)
measured = c.obj(880, 520, "v \\$0-measured", (unmeasured, 0))
clear_p = c.msg(560, 580, "accurate 1 \\, accurate 0")
clear_a = c.msg(760, 580, "accurate 0 \\, accurate 1")
c.connect(start, 3, clear_p, 0)
c.connect(start, 3, clear_a, 0)
c.connect(clear_p, 0, plain, 0)
c.connect(clear_a, 0, acc, 0)
c.connect(start, 2, pulse, 0)
c.connect(start, 2, rec_p, 0)
c.connect(start, 2, rec_a, 0)
rate = c.obj(560, 620, "samplerate~")
c.connect(start, 1, rate, 0)
length = c.obj(560, 645, "expr %d / $f1 + 10" % (RECORDED * 1000), (rate, 0))
wait = c.obj(560, 700, "delay")
c.connect(length, 0, wait, 1)
c.connect(start, 0, wait, 0)
# DSP ran while recording: bang~ in this subpatch bangs after each of its blocks
ticked = c.obj(900, 630, "bang~")
yes = c.msg(900, 655, "1", (ticked, 0))
c.connect(yes, 0, measured, 0)
done = c.obj(560, 730, "t b b b b", (wait, 0))
stop = c.msg(560, 760, "stop")
c.connect(done, 3, stop, 0)
c.connect(stop, 0, rec_p, 0)
c.connect(stop, 0, rec_a, 0)
read = c.obj(760, 760, "v \\$0-measured")
c.connect(done, 1, read, 0)
gate = c.obj(760, 785, "sel 1 0", (read, 0))
# measured: the spectra (a bang to the analyses' switch~), then the drawing
fft = c.obj(560, 860, "s \\$0-fft")
off = c.msg(900, 730, "0")
c.connect(done, 0, off, 0)
c.connect(off, 0, sw, 0)
# drawing: 301 points from 20 Hz to 20480 Hz, logarithmically
t_draw = c.obj(10, 580, "t b b b")
c.connect(gate, 0, fft, 0)
c.connect(gate, 0, t_draw, 0)
show = c.msg(10, 1010, "vis 1")
shown = c.msg(80, 1010, "label empty")
c.connect(show, 0, send_p, 0)
c.connect(show, 0, send_a, 0)
c.connect(shown, 0, send_note, 0)
note = c.msg(700, 860, "label DSP\\ off:\\ no\\ curve")
c.connect(note, 0, send_note, 0)
c.connect(gate, 1, note, 0)
points, zero, srate, tf, per = point_loop(c, 10, 610)
c.connect(t_draw, 0, show, 0)
c.connect(t_draw, 0, shown, 0)
c.connect(t_draw, 0, points, 0)
c.connect(t_draw, 1, zero, 0)
c.connect(t_draw, 2, srate, 0)
wp = c.obj(150, 820, "tabwrite \\$0-curve")
wa = c.obj(150, 980, "tabwrite \\$0-curve-accurate")
c.connect(tf, 1, wp, 1)
c.connect(tf, 1, wa, 1)
tp = draw(c, 150, 700, "", wp)
ta = draw(c, 150, 860, "-accurate", wa)
both = c.obj(10, 820, "t f f", (per, 0))
c.connect(both, 1, ta, 0)
c.connect(both, 0, tp, 0)
text = c.render()

path = os.path.join(top, "patches", "marblit~-help.pd")
with open(path) as f:
    patch = f.read()
# the subpatch: from its header (the last canvas opened at 120 80 before
# its restore line) to that line
end = patch.index("#X restore 790 838 pd curve;")
begin = patch.rindex("#N canvas 120 80 ", 0, end)
with open(path, "w") as f:
    f.write(patch[:begin] + text + "\n" + patch[end:])
