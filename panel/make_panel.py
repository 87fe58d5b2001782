#!/usr/bin/env python3
"""Writes patches/marblit-ui~.pd, the panel abstraction around [marblit~].

  panel/make_panel.py [OUTPUT]

The patch has 31 sliders, 31 level boxes, a reset button, a make-up gain, a
switch for the measured curve, the accurate switch, a glide time, the
analyzer's switches and the logic behind them: some hundreds of
objects and connections, generated here so that they stay consistent (a
test checks that the committed patch is this script's output).

How it works (all in the patch; nothing in the object changes):
- Every request (a message at the inlet, a slider, a typed level, reset)
  goes to [pd validate], which applies the object's own rules: a list of 31
  numbers, a list BAND LEVEL (the band made whole and clamped to 0..30), or
  reset; a level is refused when it is not a number or when its gain would
  not be finite (from 770.636841 dB on, the smallest float level whose
  10^(level/20) leaves the float range). An accepted request that changes
  the levels becomes the 31 levels, which go to the object as one list (the
  same gains the request itself would set), to the curve's own object, to
  the sliders and boxes (with "set", so nothing echoes) and out of the right
  outlet. A refused request goes to the object as it came, so that the
  object posts its own error line and changes nothing; the panel moves
  nothing either.
- "accurate" and "glide" (one number each; a glide time from 0 to 60000 ms)
  are checked the same way and go to the object, the switch and the box.
- [savestate] keeps the switch, the glide time, the 31 levels, the
  make-up gain and the analyzer's switches in the parent patch;
  on opening they are checked and, when they are what the panel writes, take
  precedence over the creation arguments. Other saved data gets a console
  line and leaves the creation arguments in force.
- The make-up gain multiplies the output by 10^(dB/20): at 0 dB by exactly
  1, so the output is bit for bit the object's.
- The analyzer: two [marblit-rta~] read the input's and the output's band
  levels, drawn behind the curve; each runs (switch~) only while shown
  (both off in a new panel, and saved with the patch).
- The curve: a second [marblit~] with the same levels is fed one impulse
  every 32768 samples and its power spectrum drawn, as in the help patch,
  in a subpatch that runs (switch~) only while the curve switch is on, for
  2 s after each change.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from settings import HEIGHT, LOGIC_Y, NEW_PANEL_GLIDE, WIDTH  # noqa: E402
from canvas import Canvas  # noqa: E402
from analyzer import analyzer  # noqa: E402
from curve import curve, curve_levels  # noqa: E402
from presets import presets  # noqa: E402
from draw import draw  # noqa: E402
from front import controls, makeup, panel  # noqa: E402
from load import load  # noqa: E402
from requests import requests  # noqa: E402
from saved import state  # noqa: E402


def logic(c):
    """Everything behind the panel: the signal path, and a subpatch for each
    concern, each with a comment."""
    y = LOGIC_Y
    c.text(10, y, "[marblit-ui~]: the panel of one marblit~. Inlet: the signal \\, and the "
                  "object's messages (31 levels \\, list BAND LEVEL \\, reset \\, accurate 0 or 1 "
                  "\\, glide MS) \\, which the panel follows. Outlets: the signal \\, the 31 levels "
                  "on every change. Arguments: 31 levels \\, as for the object. A new panel is in "
                  "accurate mode \\, its changes gliding over %d ms. Levels \\, the accurate "
                  "switch \\, the glide time and make-up gain are saved with the parent "
                  "patch (savestate). Written by panel/make_panel.py: change that and run it "
                  "again \\, not this patch., f 100" % NEW_PANEL_GLIDE)
    y += 90
    inlet = c.obj(10, y, "inlet~")
    request = c.obj(200, y + 25, "s \\$0-request")
    to_eq = c.obj(60, y + 50, "r \\$0-object")
    eq = c.obj(10, y + 75, "marblit~")
    factor = c.obj(60, y + 100, "r \\$0-makeup-factor")
    scale = c.obj(10, y + 125, "*~ 1")
    out = c.obj(10, y + 150, "outlet~")
    c.connect(inlet, 0, eq, 0)
    c.connect(inlet, 1, request, 0)
    c.connect(to_eq, 0, eq, 0)
    c.chain(eq, scale, out)
    c.connect(factor, 0, scale, 1)
    c.text(10, y + 200, "the signal: the object \\, then the make-up gain ([pd makeup]) \\; "
                        "the inlet's messages are requests, f 40")
    c.sub(300, y + 90, "analyzer", analyzer(), (inlet, 0), (scale, 0, 1))
    # the right inlet: an analyzer's readings, to match
    readings = c.obj(120, y + 260, "inlet")
    as_measured = c.obj(120, y + 285, "list prepend measured", (readings, 0))
    trimmed = c.obj(120, y + 310, "list trim", (as_measured, 0))
    c.obj(120, y + 335, "s \\$0-request", (trimmed, 0))
    click = c.obj(300, y + 260, "r \\$0-match-click")
    match = c.msg(300, y + 285, "match", (click, 0))
    c.obj(300, y + 310, "s \\$0-request", (match, 0))
    c.text(10, y + 400, "right inlet: an analyzer's readings (measured) \\; the match button "
                         "\\; a curve file's load and save (Pd's file dialogs), f 40")
    for k, (name, dialog, word) in enumerate((("load", "openpanel", "read"),
                                              ("save", "savepanel", "write"))):
        clicked = c.obj(480 + 150 * k, y + 260, "r \\$0-%s-click" % name)
        chosen = c.obj(480 + 150 * k, y + 285, dialog, (clicked, 0))
        message = c.obj(480 + 150 * k, y + 310, "list prepend " + word, (chosen, 0))
        trim = c.obj(480 + 150 * k, y + 335, "list trim", (message, 0))
        c.obj(480 + 150 * k, y + 360, "s \\$0-request", (trim, 0))
    c.text(300, y + 115, "the input's and output's band levels, f 30")
    sx, sy = 480, y
    groups = [
        ("requests", requests(), "every request checked by the object's rules \\; accepted "
                                 "ones committed \\, refused ones shown again"),
        ("controls", controls(), "sliders \\, level boxes and reset as requests"),
        ("makeup", makeup(), "the make-up gain"),
        ("state", state(), "the settings saved in the parent patch \\, and checked on opening"),
        ("load", load(), "at load: the saved settings or the creation arguments"),
        ("curve-levels", curve_levels(), "the curve's levels and offset"),
        ("curve", curve(), "the measured response curve"),
        ("presets", presets(), "eight presets and the A/B switch"),
        ("draw", draw(), "painting the levels across the bands"),
        ("tables", tables(), "the levels \\, the next levels \\, the saved levels"),
    ]
    for k, (name, canvas, comment) in enumerate(groups):
        box = c.sub(sx, sy + 30 * k, name, canvas)
        c.text(sx + 110, sy + 30 * k, comment + ", f 60")
        if name == "requests":  # its outlet: the panel's, the 31 levels
            report = c.obj(sx - 80, sy + 30, "outlet", (box, 0))


def tables():
    """[pd tables]: the panel's arrays."""
    c = Canvas("#N canvas 120 100 420 200 tables 10;")
    c.obj(10, 10, "array define \\$0-levels 31")
    c.obj(10, 35, "array define \\$0-next 31")
    c.obj(10, 60, "array define \\$0-saved 31")
    c.obj(10, 85, "array define \\$0-relative 31")
    c.text(10, 120, "the levels taken \\, the next levels a request makes \\, the saved levels "
                    "\\, the curve's levels relative to the highest, f 60")
    return c


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "patches/marblit-ui~.pd"
    # The window of the opened abstraction: within 1000 pixels (the logic
    # below and beside the panel scrolls into view).
    c = Canvas("#N canvas 40 40 %d %d 10;" % (min(WIDTH + 560, 1000), min(HEIGHT + 900, 960)),
               tidy_from=LOGIC_Y)
    panel(c)
    logic(c)
    with open(output, "w") as f:
        f.write(c.render("#X coords 0 -1 1 1 %d %d 3 0 0;" % (WIDTH, HEIGHT)) + "\n")


if __name__ == "__main__":
    main()
