#!/usr/bin/env python3
"""Writes equalizer/marblit-ui~.pd, the panel abstraction around [marblit~].

  scripts/make_panel.py [OUTPUT]

The patch has 31 sliders, 31 level boxes, a reset button, a make-up gain, a
switch for the measured curve, the accurate switch, a glide time and the
logic behind them: some hundreds of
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
- [savestate] keeps the switch, the glide time, the 31 levels and the
  make-up gain in the parent patch;
  on opening they are checked and, when they are what the panel writes, take
  precedence over the creation arguments. Other saved data gets a console
  line and leaves the creation arguments in force.
- The make-up gain multiplies the output by 10^(dB/20): at 0 dB by exactly
  1, so the output is bit for bit the object's.
- The curve: a second [marblit~] with the same levels is fed one impulse
  every 32768 samples and its power spectrum drawn, as in the help patch,
  in a subpatch that runs (switch~) only while the curve switch is on, for
  2 s after each change.
"""
import sys

LABELS = ["20", "25", "31.5", "40", "50", "63", "80", "100", "125", "160", "200", "250", "315",
          "400", "500", "630", "800", "1k", "1.25k", "1.6k", "2k", "2.5k", "3.15k", "4k", "5k",
          "6.3k", "8k", "10k", "12.5k", "16k", "20k"]
BANDS = 31
REFUSED_FROM = "770.636841"  # the smallest float level the object refuses
MAKEUP_LOW, MAKEUP_HIGH = -60, 24
GLIDE_LONGEST = 60000  # ms, the longest glide the object takes
NEW_PANEL_GLIDE = 20  # ms: a new panel's level changes glide
BOX_LOW, BOX_HIGH = -100, 40  # what a level box takes (typed or dragged)

# Layout of what the parent shows, in pixels.
WIDTH, HEIGHT = 594, 282
SLIDER_X0, SLIDER_DX, SLIDER_W = 12, 18, 14
SLIDER_Y, SLIDER_H = 48, 110
NUMBER_Y = SLIDER_Y + SLIDER_H + 8
CURVE_Y, CURVE_H = NUMBER_Y + 42, 64
CURVE_W = SLIDER_DX * (BANDS - 1) + SLIDER_W
BACK, FRONT, TEXT = "#dcdcdc", "#000000", "#202020"
LOGIC_Y = HEIGHT + 60  # the logic lies below what the parent shows


class Canvas:
    """One canvas: its object lines (each numbered in order) and connections."""

    def __init__(self, header):
        self.header = header
        self.lines = []
        self.connections = []
        self.count = 0

    def add(self, line):
        self.lines.append(line)
        self.count += 1
        return self.count - 1

    def obj(self, x, y, text):
        return self.add("#X obj %d %d %s;" % (x, y, text))

    def msg(self, x, y, text):
        return self.add("#X msg %d %d %s;" % (x, y, text))

    def text(self, x, y, text):
        return self.add("#X text %d %d %s;" % (x, y, text))

    def sub(self, x, y, name, canvas):
        self.lines.append(canvas.render())
        return self.add("#X restore %d %d pd %s;" % (x, y, name))

    def graph(self, x, y, lines):
        self.lines.append("#N canvas 0 50 450 250 (subpatch) 0;")
        self.lines.extend(lines)
        return self.add("#X restore %d %d graph;" % (x, y))

    def connect(self, a, outlet, b, inlet=0):
        self.connections.append("#X connect %d %d %d %d;" % (a, outlet, b, inlet))

    def chain(self, *objects):
        for a, b in zip(objects, objects[1:]):
            self.connect(a, 0, b, 0)
        return objects[-1]

    def render(self, coords=None):
        return "\n".join([self.header] + self.lines + self.connections + ([coords] if coords else []))


def counter(c, x, y, count):
    """An [until] loop over 0..count-1. Returns (trigger: bang in, index out)."""
    start = c.obj(x, y, "t b b")
    times = c.msg(x, y + 25, str(count))
    zero = c.msg(x + 60, y + 25, "0")
    until = c.obj(x, y + 50, "until")
    f = c.obj(x, y + 75, "f")
    plus = c.obj(x + 40, y + 75, "+ 1")
    c.connect(start, 1, zero, 0)
    c.connect(zero, 0, f, 1)
    c.connect(start, 0, times, 0)
    c.chain(times, until, f, plus)
    c.connect(plus, 0, f, 1)
    return start, f


def level_check(c, x, y, good, bad):
    """A one-atom list: a number below the refused level goes on to `good`
    (object, inlet); anything else bangs `bad`. Returns the inlet object."""
    route = c.obj(x, y, "route float")
    below = c.obj(x, y + 25, "moses " + REFUSED_FROM)
    c.connect(route, 0, below, 0)
    c.connect(below, 0, *good)
    c.connect(below, 1, *bad)
    c.connect(route, 1, *bad)
    return route


def flag(c, x, y, name):
    """A [value] flag with messages that clear and set it: returns (clear, set)."""
    clear = c.msg(x, y, "0")
    set_ = c.msg(x + 30, y, "1")
    value = c.obj(x, y + 25, "v \\$0-" + name)
    c.connect(clear, 0, value, 0)
    c.connect(set_, 0, value, 0)
    return clear, set_


def kept_if(c, x, y, source, condition, name, bad):
    """A number from `source` (object, outlet) kept in [v $0-name]; `bad` (a
    [value] flag's setter) banged unless it meets `condition`, an [expr] of
    $f1."""
    t = c.obj(x, y, "t f f")
    keep = c.obj(x + 80, y + 25, "v \\$0-" + name)
    meets = c.obj(x, y + 50, "expr " + condition)
    sel = c.obj(x, y + 75, "sel 0")
    c.connect(*source, t, 0)
    c.connect(t, 1, keep, 0)
    c.connect(t, 0, meets, 0)
    c.connect(meets, 0, sel, 0)
    c.connect(sel, 0, bad, 0)


def levels_into(c, x, y, store, array, bad_set):
    """Each of the 31 atoms of [list store] `store` checked as a level and
    written into `array`. Returns the loop's trigger."""
    start, index = counter(c, x, y, BANDS)
    t = c.obj(x, y + 100, "t f f")
    get = c.msg(x, y + 125, "get \\$1 1")
    write = c.obj(x + 150, y + 200, "tabwrite \\$0-" + array)
    c.connect(index, 0, t, 0)
    c.connect(t, 1, write, 1)
    c.connect(t, 0, get, 0)
    c.connect(get, 0, store, 0)
    check = level_check(c, x, y + 150, (write, 0), (bad_set, 0))
    c.connect(store, 0, check, 0)
    return start


def one_number(c, x, y, source, refused):
    """A message's arguments from `source` (object, outlet): exactly one
    number goes on (the object returned); anything else bangs `refused`."""
    as_list = c.obj(x, y, "list")
    t = c.obj(x, y + 25, "t a a")
    hold = c.obj(x + 100, y + 80, "list")
    length = c.obj(x, y + 50, "list length")
    one = c.obj(x, y + 75, "sel 1")
    number = c.obj(x + 100, y + 105, "route float")
    c.connect(*source, as_list, 0)
    c.connect(as_list, 0, t, 0)
    c.connect(t, 1, hold, 1)
    c.connect(t, 0, length, 0)
    c.connect(length, 0, one, 0)
    c.connect(one, 0, hold, 0)
    c.connect(one, 1, refused, 0)
    c.connect(hold, 0, number, 0)
    c.connect(number, 1, refused, 0)
    return number


def validator():
    """[pd validate]: inlet: a request; outlet 0: the 31 new levels when it
    is accepted and changes them; outlet 1: a bang when it is refused;
    outlet 2: 0 or 1 for an accepted accurate request (one number, non-zero
    is on); outlet 3: the time of an accepted glide request (one number from
    0 to GLIDE_LONGEST ms)."""
    c = Canvas("#N canvas 60 60 1060 860 validate 10;")
    c.text(10, 10, "The object's rules: list of 31 numbers \\, list BAND LEVEL \\, or reset "
                   "(anything else is refused) \\; every level a number below " + REFUSED_FROM +
                   " dB. The new levels are built in \\$0-next and compared with \\$0-levels: "
                   "only a change goes out (left). A refused request bangs the right outlet., f 150")
    inlet = c.obj(10, 60, "inlet")
    changed_out = c.obj(10, 820, "outlet")
    refused_out = c.obj(700, 820, "outlet")
    refused = c.obj(700, 790, "t b")
    c.connect(refused, 0, refused_out, 0)
    route = c.obj(10, 90, "route list reset accurate glide")
    c.connect(inlet, 0, route, 0)
    c.connect(route, 4, refused, 0)
    # accurate: exactly one number, non-zero is on
    accurate_out = c.obj(860, 820, "outlet")
    on = c.obj(960, 370, "!= 0")
    c.connect(one_number(c, 860, 240, (route, 2), refused), 0, on, 0)
    c.connect(on, 0, accurate_out, 0)
    # glide: exactly one number from 0 to the longest glide
    glide_out = c.obj(960, 820, "outlet")
    in_range = c.obj(960, 530, "expr if($f1 >= 0 && $f1 <= %d \\, $f1 \\, -1)" % GLIDE_LONGEST)
    sign = c.obj(960, 555, "moses 0")
    c.connect(one_number(c, 860, 400, (route, 3), refused), 0, in_range, 0)
    c.chain(in_range, sign)
    c.connect(sign, 0, refused, 0)
    c.connect(sign, 1, glide_out, 0)
    clear_bad, set_bad = flag(c, 860, 60, "bad")
    compare = c.obj(10, 640, "t b")

    # reset: 31 zeros
    t_reset = c.obj(860, 130, "t b b")
    zeros = c.msg(860, 160, " ".join(["0"] * BANDS))
    set_zeros = c.obj(860, 190, "array set \\$0-next")
    c.connect(route, 1, t_reset, 0)
    c.connect(t_reset, 1, zeros, 0)
    c.connect(zeros, 0, set_zeros, 0)
    c.connect(t_reset, 0, compare, 0)

    # a list: its length decides
    t_list = c.obj(10, 120, "t a a a b")
    store = c.obj(200, 340, "list store")
    hold = c.obj(560, 240, "list")
    length = c.obj(10, 150, "list length")
    by_length = c.obj(10, 175, "sel 31 2")
    c.connect(route, 0, t_list, 0)
    c.connect(t_list, 3, clear_bad, 0)
    c.connect(t_list, 2, store, 1)
    c.connect(t_list, 1, hold, 1)
    c.connect(t_list, 0, length, 0)
    c.connect(length, 0, by_length, 0)
    c.connect(by_length, 2, refused, 0)

    # 31 levels into $0-next; one bad level refuses them all
    t31 = c.obj(10, 210, "t b b")
    c.connect(by_length, 0, t31, 0)
    loop31 = levels_into(c, 200, 120, store, "next", set_bad)
    c.connect(t31, 1, loop31, 0)
    verdict31 = c.obj(10, 560, "v \\$0-bad")
    sel31 = c.obj(10, 585, "sel 0")
    c.connect(t31, 0, verdict31, 0)
    c.connect(verdict31, 0, sel31, 0)
    c.connect(sel31, 0, compare, 0)
    c.connect(sel31, 1, refused, 0)

    # BAND LEVEL: the current levels with that band changed
    t2 = c.obj(500, 210, "t b b")
    c.connect(by_length, 1, t2, 0)
    split = c.obj(500, 240, "list split 1")
    c.connect(t2, 1, hold, 0)
    c.connect(hold, 0, split, 0)
    band_route = c.obj(500, 270, "route float")
    wide = c.obj(500, 295, "clip -1 31")
    whole = c.obj(500, 320, "i")
    clamp = c.obj(500, 345, "clip 0 30")
    band = c.obj(500, 370, "v \\$0-band")
    c.connect(split, 0, band_route, 0)
    c.chain(wide, whole, clamp, band)
    c.connect(band_route, 0, wide, 0)
    c.connect(band_route, 1, set_bad, 0)
    level = c.obj(660, 320, "v \\$0-level")
    check = level_check(c, 660, 270, (level, 0), (set_bad, 0))
    c.connect(split, 1, check, 0)
    verdict2 = c.obj(500, 420, "v \\$0-bad")
    sel2 = c.obj(500, 445, "sel 0")
    c.connect(t2, 0, verdict2, 0)
    c.connect(verdict2, 0, sel2, 0)
    c.connect(sel2, 1, refused, 0)
    t_copy = c.obj(500, 470, "t b b b")
    c.connect(sel2, 0, t_copy, 0)
    get_levels = c.obj(700, 500, "array get \\$0-levels")
    set_next = c.obj(700, 525, "array set \\$0-next")
    c.connect(t_copy, 2, get_levels, 0)
    c.connect(get_levels, 0, set_next, 0)
    read_band = c.obj(600, 500, "v \\$0-band")
    read_level = c.obj(500, 525, "v \\$0-level")
    write = c.obj(500, 560, "tabwrite \\$0-next")
    t_write = c.obj(500, 500, "t b b")
    c.connect(t_copy, 1, t_write, 0)
    c.connect(t_write, 1, read_band, 0)
    c.connect(read_band, 0, write, 1)
    c.connect(t_write, 0, read_level, 0)
    c.connect(read_level, 0, write, 0)
    c.connect(t_copy, 0, compare, 0)

    # compare: any band that differs sends $0-next on
    t_cmp = c.obj(10, 670, "t b b b")
    c.connect(compare, 0, t_cmp, 0)
    clear_diff, set_diff = flag(c, 300, 620, "diff")
    c.connect(t_cmp, 2, clear_diff, 0)
    start, index = counter(c, 300, 670, BANDS)
    c.connect(t_cmp, 1, start, 0)
    t_i = c.obj(300, 770, "t f f")
    read_next = c.obj(300, 795, "tabread \\$0-next")
    read_old = c.obj(440, 795, "tabread \\$0-levels")
    differs = c.obj(300, 820, "!=")
    sel_differs = c.obj(360, 820, "sel 1")
    c.connect(index, 0, t_i, 0)
    c.connect(t_i, 1, read_old, 0)
    c.connect(read_old, 0, differs, 1)
    c.connect(t_i, 0, read_next, 0)
    c.chain(read_next, differs)
    c.connect(differs, 0, sel_differs, 0)
    c.connect(sel_differs, 0, set_diff, 0)
    verdict = c.obj(10, 700, "v \\$0-diff")
    sel_changed = c.obj(10, 725, "sel 1")
    get_next = c.obj(10, 750, "array get \\$0-next")
    c.connect(t_cmp, 0, verdict, 0)
    c.chain(verdict, sel_changed, get_next, changed_out)
    return c


def commit():
    """[pd commit]: inlet: the 31 new levels. Keeps them, gives them to the
    object, reports them, and shows them: every slider and box set, the
    curve brought up to date. A bang to $0-show shows them again (when the
    panel opens, and after a refused request, so that no refused value
    stays in a box)."""
    c = Canvas("#N canvas 100 80 700 420 commit 10;")
    c.text(10, 10, "The new levels: kept in \\$0-levels \\, to the object (one list of 31 \\, the "
                   "same gains as the request) \\, out of the right outlet \\, then onto every "
                   "slider and box with set (nothing is sent back) and to the curve. \\$0-show "
                   "shows the levels again., f 100")
    inlet = c.obj(10, 60, "inlet")
    report = c.obj(200, 380, "outlet")
    t = c.obj(10, 90, "t b a a a")
    keep = c.obj(300, 130, "array set \\$0-levels")
    to_object = c.obj(240, 160, "s \\$0-object")
    c.connect(inlet, 0, t, 0)
    c.connect(t, 3, keep, 0)
    c.connect(t, 2, to_object, 0)
    c.connect(t, 1, report, 0)
    t_show = c.obj(10, 130, "t b b b")
    wake = c.obj(80, 160, "s \\$0-wake")
    show = c.obj(120, 100, "r \\$0-show")
    update = c.obj(150, 130, "s \\$0-curve-update")
    c.connect(show, 0, t_show, 0)
    c.connect(t, 0, t_show, 0)
    c.connect(t_show, 2, update, 0)
    c.connect(t_show, 0, wake, 0)
    start, index = counter(c, 10, 190, BANDS)
    c.connect(t_show, 1, start, 0)
    t_i = c.obj(10, 290, "t f f f")
    slider_name = c.obj(200, 320, "makefilename \\$0-s%d")
    box_name = c.obj(360, 320, "makefilename \\$0-n%d")
    read = c.obj(10, 320, "tabread \\$0-levels")
    set_ = c.msg(10, 345, "set \\$1")
    to_slider = c.obj(10, 380, "s")
    to_box = c.obj(100, 380, "s")
    c.connect(index, 0, t_i, 0)
    c.connect(t_i, 2, slider_name, 0)
    c.connect(slider_name, 0, to_slider, 1)
    c.connect(t_i, 1, box_name, 0)
    c.connect(box_name, 0, to_box, 1)
    c.connect(t_i, 0, read, 0)
    c.connect(read, 0, set_, 0)
    c.connect(set_, 0, to_slider, 0)
    c.connect(set_, 0, to_box, 0)
    return c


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
    t_out = c.obj(300, 160, "t b b")
    c.connect(t, 0, t_out, 0)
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


# The saved settings: Pd writes numbers with 6 significant digits, which
# loses bits of most levels (a slider's among them). So each number is saved
# as three that it writes exactly: v = (high * 65536 + low) * 2^exponent, the
# significand split in two whole numbers below 65536 (exact in float, and so
# is every step of the encoding and decoding). Magnitudes below 1e-9 are
# saved as 0: their gain (and a make-up factor) is exactly that of 0.
# Format 3 (this version): 3, the accurate switch (0 or 1), then the glide
# time, the 31 levels and the make-up gain as three numbers each. Format 2
# had no glide time, format 1 (the first version) no switch either: they
# reopen with changes as steps (glide 0) and format 1 with accurate mode
# off, as they sounded.
SAVE_FORMAT = 3
SAVED_COUNT = 2 + 3 * (1 + BANDS + 1)
FIRST_LEVEL = 5  # where the levels' triples start


def encoder():
    """[pd encode]: inlet: a number v; outlet: exponent high low."""
    c = Canvas("#N canvas 140 120 660 260 encode 10;")
    c.text(10, 10, "v = (high * 65536 + low) * 2^exponent \\, each of the three a whole number "
                   "that Pd writes exactly (magnitudes below 1e-9 as 0 0 0), f 90")
    inlet = c.obj(10, 60, "inlet")
    t_v = c.obj(10, 85, "t f f")
    exponent = c.obj(100, 110, "expr if(abs($f1) < 1e-09 \\, 0 \\, floor(log(abs($f1)) / log(2)) - 24)")
    t_e = c.obj(100, 135, "t f f")
    significand = c.obj(10, 160, "expr if(abs($f1) < 1e-09 \\, 0 \\, $f1 / pow(2 \\, $f2))")
    halves = c.obj(10, 185, "expr floor($f1 / 65536) \\; $f1 - floor($f1 / 65536) * 65536")
    pack = c.obj(10, 210, "pack f f f")
    out = c.obj(10, 235, "outlet")
    hold = c.obj(200, 160, "f")
    t_m = c.obj(10, 185, "t b f")
    c.connect(inlet, 0, t_v, 0)
    c.connect(t_v, 1, exponent, 0)  # the exponent first
    c.connect(exponent, 0, t_e, 0)
    c.connect(t_e, 1, significand, 1)
    c.connect(t_e, 0, hold, 1)
    c.connect(t_v, 0, significand, 0)  # then the significand, in two halves
    c.connect(significand, 0, t_m, 0)
    c.connect(t_m, 1, halves, 0)
    c.connect(halves, 1, pack, 2)
    c.connect(halves, 0, pack, 1)
    c.connect(t_m, 0, hold, 0)  # last the exponent, which sends the three
    c.connect(hold, 0, pack, 0)
    c.connect(pack, 0, out, 0)
    return c


def decoder():
    """[pd decode]: inlet: exponent high low (a list); outlet 0: the number;
    outlet 1: a bang when they are not three whole numbers in the ranges the
    encoder writes (exponent within 160 of 0, high from -512 to 511, low
    from 0 to 65535)."""
    c = Canvas("#N canvas 140 120 700 300 decode 10;")
    c.text(10, 10, "exponent high low: (high * 65536 + low) * 2^exponent. Anything but three "
                   "whole numbers in the encoder's ranges bangs the right outlet., f 90")
    inlet = c.obj(10, 60, "inlet")
    value = c.obj(10, 270, "outlet")
    bad = c.obj(400, 270, "outlet")
    clear, set_ = flag(c, 400, 60, "decode-bad")
    c.connect(set_, 0, bad, 0)
    t = c.obj(10, 90, "t b a a b")
    c.connect(inlet, 0, t, 0)
    c.connect(t, 3, clear, 0)
    length = c.obj(300, 120, "list length")
    sel3 = c.obj(300, 145, "sel 3")
    c.connect(t, 2, length, 0)
    c.connect(length, 0, sel3, 0)
    c.connect(sel3, 1, set_, 0)
    split1 = c.obj(100, 120, "list split 1")
    split2 = c.obj(160, 145, "list split 1")
    c.connect(t, 1, split1, 0)
    c.connect(split1, 1, split2, 0)
    names = ["exponent", "high", "low"]
    for k, (source, outlet) in enumerate([(split1, 0), (split2, 0), (split2, 1)]):
        route = c.obj(100 + 90 * k, 180, "route float")
        keep = c.obj(100 + 90 * k, 205, "v \\$0-%s" % names[k])
        c.connect(source, outlet, route, 0)
        c.connect(route, 0, keep, 0)
        c.connect(route, 1, set_, 0)
    verdict = c.obj(10, 120, "v \\$0-decode-bad")
    sel = c.obj(10, 145, "sel 0")
    c.connect(t, 0, verdict, 0)
    c.connect(verdict, 0, sel, 0)
    t_read = c.obj(10, 170, "t b b b")
    whole = c.obj(200, 240, "expr $f1 == int($f1) && abs($f1) <= 160 && $f2 == int($f2) && "
                            "$f2 >= -512 && $f2 < 512 && $f3 == int($f3) && $f3 >= 0 && $f3 < 65536")
    sel_whole = c.obj(200, 265, "sel 0")
    c.connect(whole, 0, sel_whole, 0)
    c.connect(sel_whole, 0, set_, 0)
    t_check = c.obj(10, 170, "t b b")
    c.connect(sel, 0, t_check, 0)

    checks = []
    for k in (2, 1, 0):
        read = c.obj(200 + 60 * (2 - k), 215, "v \\$0-%s" % names[k])
        checks.append(read)
    t_three = c.obj(200, 190, "t b b b")
    c.connect(t_check, 1, t_three, 0)
    for k, read in zip((2, 1, 0), checks):
        c.connect(t_three, k, read, 0)
        c.connect(read, 0, whole, k)
    # the value only when all three are whole numbers in their ranges
    verdict2 = c.obj(10, 195, "v \\$0-decode-bad")
    sel2 = c.obj(10, 220, "sel 0")
    c.connect(t_check, 0, verdict2, 0)
    c.connect(verdict2, 0, sel2, 0)
    c.connect(sel2, 0, t_read, 0)
    combine = c.obj(10, 245, "expr ($f2 * 65536 + $f3) * pow(2 \\, $f1)")
    for k in (2, 1, 0):
        read = c.obj(10 + 90 * (2 - k), 215 - 10 * k, "v \\$0-%s" % names[k])
        c.connect(t_read, k, read, 0)
        c.connect(read, 0, combine, k)
    c.connect(combine, 0, value, 0)
    return c


def upgrader():
    """[pd upgrade]: inlet: a saved list; outlet: the same in this version's
    format: format 2 (no glide time) gets glide 0 after its switch, format 1
    (no switch either) switch 0 and glide 0 (steps, accurate mode off: as
    they sounded); any other list passes unchanged (and is checked as it
    is)."""
    c = Canvas("#N canvas 160 140 560 300 upgrade 10;")
    c.text(10, 10, "format 2 (no glide time) and format 1 (no accurate switch either) become "
                   "format %d with glide 0 and \\, for format 1 \\, the switch off \\; anything "
                   "else passes unchanged., f 80" % SAVE_FORMAT)
    inlet = c.obj(10, 50, "inlet")
    out = c.obj(10, 270, "outlet")
    t = c.obj(10, 75, "t a a")
    split = c.obj(150, 100, "list split 1")
    first = c.obj(150, 125, "route 1 2")
    c.connect(inlet, 0, t, 0)
    c.connect(t, 0, split, 0)
    c.connect(split, 0, first, 0)
    # format 1: the rest behind "3 0 0 0 0"
    rest1 = c.obj(150, 175, "list")
    from1 = c.obj(150, 200, "list prepend %d 0 0 0 0" % SAVE_FORMAT)
    c.connect(split, 1, rest1, 1)
    c.connect(first, 0, rest1, 0)
    c.connect(rest1, 0, from1, 0)
    c.connect(from1, 0, out, 0)
    # format 2: the switch, then "0 0 0", then the rest
    rest2 = c.obj(300, 175, "list")
    switch = c.obj(300, 200, "list split 1")
    glide0 = c.obj(380, 225, "list prepend 0 0 0")
    with_switch = c.obj(300, 250, "list append")
    from2 = c.obj(300, 275, "list prepend %d" % SAVE_FORMAT)
    c.connect(split, 1, rest2, 1)
    c.connect(first, 1, rest2, 0)
    c.connect(rest2, 0, switch, 0)
    c.connect(switch, 1, glide0, 0)
    c.connect(glide0, 0, with_switch, 1)
    c.connect(switch, 0, with_switch, 0)
    c.connect(with_switch, 0, from2, 0)
    c.connect(from2, 0, out, 0)
    # anything else: as it came
    whole = c.obj(10, 200, "list")
    other = c.obj(10, 175, "t b")
    c.connect(t, 1, whole, 1)
    c.connect(first, 2, other, 0)
    c.connect(other, 0, whole, 0)
    c.connect(whole, 0, out, 0)
    return c


def restore():
    """[pd restore]: inlet: a list [savestate] gives back. When it is what
    the panel saves (its format number, the accurate switch, then a glide
    time in range, 31 levels the object takes and a make-up gain in range,
    each as three numbers; earlier formats are upgraded first), they are
    kept for the loadbang ($0-saved, $0-saved-makeup, $0-saved-accurate,
    $0-saved-glide, $0-has-saved); else a console line."""
    c = Canvas("#N canvas 120 100 900 640 restore 10;")
    c.text(10, 10, "What the parent patch saved for this panel: %d numbers - the format %d \\, the "
                   "accurate switch \\, then the glide time \\, each of the 31 levels and the "
                   "make-up gain as three (see [pd encode]). The glide from 0 to %d ms \\, each "
                   "level one the object takes \\, the gain from %d to %d dB. Anything "
                   "else is not restored: a console line \\, and the creation arguments stay in "
                   "force., f 120" % (SAVED_COUNT, SAVE_FORMAT, GLIDE_LONGEST, MAKEUP_LOW,
                                      MAKEUP_HIGH))
    inlet = c.obj(10, 70, "inlet")
    upgrade = c.sub(100, 70, "upgrade", upgrader())
    c.connect(inlet, 0, upgrade, 0)
    clear_bad, set_bad = flag(c, 760, 70, "restore-bad")
    t = c.obj(10, 100, "t a a a a a a b")
    c.connect(upgrade, 0, t, 0)
    c.connect(t, 6, clear_bad, 0)
    # the glide time: three numbers after the switch, from 0 to the longest
    glide_from = c.obj(300, 130, "list split 2")
    glide_three = c.obj(300, 155, "list split 3")
    decode_glide = c.sub(300, 180, "decode", decoder())
    c.connect(t, 5, glide_from, 0)
    c.connect(glide_from, 1, glide_three, 0)
    c.connect(glide_three, 0, decode_glide, 0)
    c.connect(decode_glide, 1, set_bad, 0)
    kept_if(c, 300, 205, (decode_glide, 0), "$f1 >= 0 && $f1 <= %d" % GLIDE_LONGEST,
            "restore-glide", set_bad)
    # the accurate switch: 0 or 1
    two = c.obj(420, 130, "list split 2")
    second = c.obj(420, 155, "list split 1")
    switch_route = c.obj(420, 180, "route float")
    c.connect(t, 4, two, 0)
    c.connect(two, 0, second, 0)
    c.connect(second, 1, switch_route, 0)
    c.connect(switch_route, 1, set_bad, 0)
    kept_if(c, 420, 205, (switch_route, 0), "$f1 == 0 || $f1 == 1", "restore-accurate", set_bad)
    # the format number first, and the make-up gain (the last three) from splits
    head = c.obj(560, 130, "list split 1")
    format_route = c.obj(560, 155, "route float")
    format_sel = c.obj(560, 180, "sel %d" % SAVE_FORMAT)
    c.connect(t, 3, head, 0)
    c.connect(head, 0, format_route, 0)
    c.connect(format_route, 0, format_sel, 0)
    c.connect(format_route, 1, set_bad, 0)
    c.connect(format_sel, 1, set_bad, 0)
    tail = c.obj(700, 130, "list split %d" % (SAVED_COUNT - 3))
    decode_makeup = c.sub(700, 155, "decode", decoder())
    c.connect(t, 2, tail, 0)
    c.connect(tail, 1, decode_makeup, 0)
    c.connect(decode_makeup, 1, set_bad, 0)
    kept_if(c, 700, 180, (decode_makeup, 0), "$f1 >= %d && $f1 <= %d" % (MAKEUP_LOW, MAKEUP_HIGH),
            "restore-makeup", set_bad)
    # then the count, and the 31 levels, three numbers each
    store = c.obj(200, 330, "list store")
    c.connect(t, 1, store, 1)
    length = c.obj(10, 130, "list length")
    by_length = c.obj(10, 155, "sel %d" % SAVED_COUNT)
    c.connect(t, 0, length, 0)
    c.connect(length, 0, by_length, 0)
    t_all = c.obj(10, 185, "t b b")
    c.connect(by_length, 0, t_all, 0)
    start, index = counter(c, 200, 130, BANDS)
    c.connect(t_all, 1, start, 0)
    t_i = c.obj(200, 230, "t f f")
    first = c.obj(200, 255, "expr %d + 3 * $f1" % FIRST_LEVEL)
    get = c.msg(200, 280, "get \\$1 3")
    write = c.obj(350, 460, "tabwrite \\$0-saved")
    c.connect(index, 0, t_i, 0)
    c.connect(t_i, 1, write, 1)
    c.connect(t_i, 0, first, 0)
    c.connect(first, 0, get, 0)
    c.connect(get, 0, store, 0)
    decode_level = c.sub(200, 360, "decode", decoder())
    c.connect(store, 0, decode_level, 0)
    c.connect(decode_level, 1, set_bad, 0)
    check = level_check(c, 200, 400, (write, 0), (set_bad, 0))
    c.connect(decode_level, 0, check, 0)
    verdict = c.obj(10, 450, "v \\$0-restore-bad")
    sel_bad = c.obj(10, 475, "sel 0")
    c.connect(t_all, 0, verdict, 0)
    c.connect(verdict, 0, sel_bad, 0)
    t_keep = c.obj(10, 500, "t b b b b")
    read_glide = c.obj(300, 610, "v \\$0-restore-glide")
    saved_glide = c.obj(300, 635, "v \\$0-saved-glide")
    c.connect(t_keep, 3, read_glide, 0)
    c.connect(read_glide, 0, saved_glide, 0)
    read_makeup = c.obj(100, 530, "v \\$0-restore-makeup")
    saved_makeup = c.obj(100, 555, "v \\$0-saved-makeup")
    read_switch = c.obj(200, 530, "v \\$0-restore-accurate")
    saved_switch = c.obj(200, 555, "v \\$0-saved-accurate")
    c.connect(t_keep, 2, read_switch, 0)
    c.connect(read_switch, 0, saved_switch, 0)
    has = c.msg(10, 530, "1")
    has_saved = c.obj(10, 600, "v \\$0-has-saved")
    c.connect(sel_bad, 0, t_keep, 0)
    c.connect(t_keep, 1, read_makeup, 0)
    c.connect(read_makeup, 0, saved_makeup, 0)
    c.connect(t_keep, 0, has, 0)
    c.connect(has, 0, has_saved, 0)
    line = c.msg(300, 520, "the settings saved in this patch are not the panel's (its format %d "
                           "with the accurate switch and a glide from 0 to %d ms and 31 levels it "
                           "takes and a make-up gain from %d to %d dB): not restored - the "
                           "creation arguments stay in force"
                           % (SAVE_FORMAT, GLIDE_LONGEST, MAKEUP_LOW, MAKEUP_HIGH))
    say = c.obj(300, 575, "print marblit-ui~")
    t_refuse = c.obj(300, 490, "t b b b")
    flagged = c.obj(600, 520, "s \\$0-flag-error")
    c.connect(t_refuse, 2, flagged, 0)
    no = c.msg(500, 575, "0")
    c.connect(t_refuse, 1, no, 0)
    c.connect(no, 0, has_saved, 0)
    c.connect(t_refuse, 0, line, 0)
    c.connect(line, 0, say, 0)
    c.connect(sel_bad, 1, t_refuse, 0)
    c.connect(by_length, 1, t_refuse, 0)
    return c


def curve():
    """[pd curve]: the measured response, running only while switched on,
    for 2 s after each change (as in the help patch)."""
    c = Canvas("#N canvas 120 80 760 620 curve 10;")
    c.text(10, 10, "Measured \\, not computed: this marblit~ has the panel's levels (relative to "
                   "the highest \\, see [pd curve-levels]) and mode and gets one "
                   "impulse every 32768 samples \\; the magnitude of its output spectrum \\, "
                   "plus the highest level and the make-up gain \\, is the response. It runs (switch~) only while the curve switch is on \\, and then "
                   "only for 2 s after each change: nothing while off or idle., f 110")
    switch = c.obj(10, 80, "switch~")
    c.obj(420, 80, "array define \\$0-impulse 32768")
    c.obj(420, 105, "array define \\$0-power 32768")
    loadbang = c.obj(420, 140, "loadbang")
    one = c.msg(420, 165, "1")
    set_impulse = c.obj(420, 190, "array set \\$0-impulse")
    c.chain(loadbang, one, set_impulse)
    impulse = Canvas("#N canvas 100 100 420 200 impulse 10;")
    impulse.obj(10, 10, "block~ 32768")
    receive = impulse.obj(10, 40, "tabreceive~ \\$0-impulse")
    out = impulse.obj(10, 70, "outlet~")
    impulse.text(10, 110, "the table once per 32768 samples: one impulse each time")
    impulse.connect(receive, 0, out, 0)
    pulse = c.sub(10, 140, "impulse", impulse)
    eq = c.obj(10, 180, "marblit~")
    levels = c.obj(100, 140, "r \\$0-curve-levels")
    c.connect(pulse, 0, eq, 0)
    c.connect(levels, 0, eq, 0)
    analysis = Canvas("#N canvas 100 100 480 260 analysis 10;")
    analysis.obj(10, 10, "block~ 32768 8")
    a_in = analysis.obj(10, 40, "inlet~")
    fft = analysis.obj(10, 70, "rfft~")
    re = analysis.obj(10, 100, "*~")
    im = analysis.obj(80, 100, "*~")
    power = analysis.obj(10, 130, "+~")
    send = analysis.obj(10, 160, "tabsend~ \\$0-power")
    analysis.text(10, 200, "power spectrum of the last 32768 samples \\, every 4096 samples")
    analysis.connect(a_in, 0, fft, 0)
    analysis.connect(fft, 0, re, 0)
    analysis.connect(fft, 0, re, 1)
    analysis.connect(fft, 1, im, 0)
    analysis.connect(fft, 1, im, 1)
    analysis.connect(re, 0, power, 0)
    analysis.connect(im, 0, power, 1)
    analysis.connect(power, 0, send, 0)
    spectrum = c.sub(10, 220, "analysis", analysis)
    c.connect(eq, 0, spectrum, 0)

    # on and off: the switch, and 2 s after each wake
    enabled = c.obj(330, 60, "v \\$0-curve-enabled")
    switched = c.obj(200, 60, "r \\$0-curve-on")
    t_switched = c.obj(200, 85, "t f f")
    c.connect(switched, 0, t_switched, 0)
    c.connect(t_switched, 1, enabled, 0)
    sel_off = c.obj(200, 110, "sel 0")
    c.connect(t_switched, 0, sel_off, 0)
    wake = c.obj(300, 140, "r \\$0-wake")
    t_wake = c.obj(300, 170, "t b")
    c.connect(wake, 0, t_wake, 0)
    c.connect(sel_off, 1, t_wake, 0)
    read_enabled = c.obj(300, 195, "v \\$0-curve-enabled")
    sel_on = c.obj(300, 220, "sel 1")
    t_on = c.obj(300, 245, "t b b")
    on = c.msg(300, 275, "1")
    later = c.obj(360, 275, "delay 2000")
    off = c.msg(360, 300, "0")
    stop = c.msg(200, 140, "stop")
    c.chain(t_wake, read_enabled, sel_on, t_on)
    c.connect(t_on, 1, on, 0)
    c.connect(t_on, 0, later, 0)
    c.connect(later, 0, off, 0)
    c.connect(sel_off, 0, stop, 0)
    c.connect(stop, 0, later, 0)
    c.connect(sel_off, 0, off, 0)
    metro = c.obj(200, 340, "metro 100")
    for source in (on, off):
        c.connect(source, 0, switch, 0)
        c.connect(source, 0, metro, 0)

    # drawing: 301 points from 20 Hz to 20480 Hz, logarithmically
    t_draw = c.obj(200, 370, "t b b b")
    c.connect(metro, 0, t_draw, 0)
    c.connect(later, 0, t_draw, 0)  # once more as it stops
    points = c.msg(200, 400, "301")
    zero = c.msg(260, 400, "0")
    rate = c.obj(330, 400, "samplerate~")
    until = c.obj(200, 430, "until")
    f = c.obj(200, 455, "f")
    plus = c.obj(240, 455, "+ 1")
    t_f = c.obj(200, 480, "t f f")
    step = c.obj(260, 505, "* 0.0231049")
    exp = c.obj(260, 530, "exp")
    bin_ = c.obj(260, 555, "* 655360")
    per_rate = c.obj(260, 580, "/")
    read = c.obj(400, 505, "tabread4 \\$0-power")
    db = c.obj(400, 530, "powtodb")
    minus = c.obj(400, 555, "- 100")
    offset = c.obj(500, 505, "r \\$0-curve-offset")
    less = c.obj(500, 530, "expr 100 - $f1")
    c.connect(offset, 0, less, 0)
    c.connect(less, 0, minus, 1)
    clip = c.obj(400, 580, "clip -24 24")
    write = c.obj(200, 600, "tabwrite \\$0-curve")
    c.connect(t_draw, 2, rate, 0)
    c.connect(rate, 0, per_rate, 1)
    c.connect(t_draw, 1, zero, 0)
    c.connect(zero, 0, f, 1)
    c.connect(t_draw, 0, points, 0)
    c.chain(points, until, f, plus)
    c.connect(plus, 0, f, 1)
    c.connect(f, 0, t_f, 0)
    c.connect(t_f, 1, step, 0)
    c.chain(step, exp, bin_, per_rate, read, db, minus, clip)
    c.connect(clip, 0, write, 0)
    c.connect(t_f, 0, write, 1)
    return c


def makeup():
    """[pd makeup]: inlet: a gain in dB; keeps it and sets the output's
    factor, 10^(dB/20) (exactly 1 at 0 dB)."""
    c = Canvas("#N canvas 140 120 420 220 makeup 10;")
    inlet = c.obj(10, 10, "inlet")
    t = c.obj(10, 40, "t b f f")
    keep = c.obj(100, 70, "v \\$0-makeup")
    factor = c.obj(10, 100, "expr pow(10 \\, $f1 / 20)")
    send = c.obj(10, 130, "s \\$0-makeup-factor")
    update = c.obj(200, 100, "s \\$0-curve-update")
    c.connect(inlet, 0, t, 0)
    c.connect(t, 2, keep, 0)
    c.connect(t, 1, factor, 0)
    c.connect(t, 0, update, 0)
    c.connect(factor, 0, send, 0)
    c.text(10, 170, "the make-up gain: at 0 dB the output is multiplied by exactly 1")
    return c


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
        dy = -8 if i % 2 == 0 else -18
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
    c.graph(SLIDER_X0, CURVE_Y, [
        "#X array \\$0-curve 301 float 10;",
        "#X coords 0 24 300 -24 %d %d 1 0 0;" % (CURVE_W, CURVE_H)])
    c.obj(SLIDER_X0, CURVE_Y + CURVE_H + 2,
          "cnv 1 1 1 empty empty measured:\\ 20\\ Hz\\ to\\ 20\\ kHz 0 6 0 8 %s %s 0" % (BACK, TEXT))


def logic(c):
    """Everything behind the panel."""
    y = LOGIC_Y
    c.text(10, y, "[marblit-ui~]: the panel of one marblit~. Inlet: the signal \\, and the "
                  "object's messages (31 levels \\, list BAND LEVEL \\, reset \\, accurate 0 or 1 "
                  "\\, glide MS) \\, which the panel follows. Outlets: the signal \\, the 31 levels "
                  "on every change. Arguments: 31 levels \\, as for the object. A new panel is in "
                  "accurate mode \\, its changes gliding over %d ms. Levels \\, the accurate "
                  "switch \\, the glide time and make-up gain are saved with the parent "
                  "patch (savestate). Written by scripts/make_panel.py: change that and run it "
                  "again \\, not this patch., f 120" % NEW_PANEL_GLIDE)
    y += 70
    inlet = c.obj(10, y, "inlet~")
    eq = c.obj(10, y + 90, "marblit~")
    factor = c.obj(60, y + 120, "r \\$0-makeup-factor")
    scale = c.obj(10, y + 150, "*~ 1")
    out = c.obj(10, y + 180, "outlet~")
    report = c.obj(300, y + 180, "outlet")
    to_eq = c.obj(60, y + 60, "r \\$0-object")
    c.connect(inlet, 0, eq, 0)
    c.connect(to_eq, 0, eq, 0)
    c.connect(eq, 0, scale, 0)
    c.connect(factor, 0, scale, 1)
    c.connect(scale, 0, out, 0)
    request = c.obj(200, y + 30, "s \\$0-request")
    c.connect(inlet, 1, request, 0)

    # requests: the inlet's messages, sliders, typed levels, reset
    ry = y + 230
    receive = c.obj(10, ry, "r \\$0-request")
    t = c.obj(10, ry + 25, "t a a b")
    from_inlet = c.msg(120, ry + 50, "0")
    source = c.obj(120, ry + 75, "v \\$0-source")
    raw = c.obj(60, ry + 200, "list")
    c.connect(receive, 0, t, 0)
    c.connect(t, 2, from_inlet, 0)
    c.connect(from_inlet, 0, source, 0)
    c.connect(t, 1, raw, 1)
    validate = c.sub(10, ry + 110, "validate", validator())
    c.connect(t, 0, validate, 0)
    changes = c.sub(10, ry + 150, "commit", commit())
    c.connect(validate, 0, changes, 0)
    c.connect(changes, 0, report, 0)
    # a refused request: as it came to the object (its error line), or for
    # the creation arguments the panel's own line
    which = c.obj(200, ry + 150, "v \\$0-source")
    by_source = c.obj(200, ry + 175, "sel 0 1")
    trim = c.obj(60, ry + 225, "list trim")
    to_object = c.obj(60, ry + 250, "s \\$0-object")
    bad_args = c.msg(300, ry + 200, "invalid initialization arguments (31 levels in dB): every band at 0 dB")
    say = c.obj(300, ry + 250, "print marblit-ui~")
    t_refused = c.obj(200, ry + 125, "t b b")
    show = c.obj(260, ry + 150, "s \\$0-show")
    c.connect(validate, 1, t_refused, 0)
    c.connect(t_refused, 1, which, 0)
    c.connect(t_refused, 0, show, 0)
    c.connect(which, 0, by_source, 0)
    c.connect(by_source, 0, raw, 0)
    c.chain(raw, trim, to_object)
    c.connect(by_source, 1, bad_args, 0)
    c.connect(bad_args, 0, say, 0)
    flagged = c.obj(560, ry + 225, "s \\$0-flag-error")
    c.connect(by_source, 1, flagged, 0)
    # The panel's own refusals (creation arguments, saved settings) also get
    # an error line from the object inside the panel, so that Find Last
    # Error leads to the panel.
    flag_error = c.obj(560, ry + 250, "r \\$0-flag-error")
    error_msg = c.msg(560, ry + 275, "marblit-ui~-refused")
    to_object_error = c.obj(560, ry + 300, "s \\$0-object")
    c.chain(flag_error, error_msg, to_object_error)

    # accurate mode: an accepted request sets the object, the curve's object
    # and the switch; the switch sends a request
    t_acc = c.obj(400, ry + 150, "t f f f")
    keep_acc = c.obj(560, ry + 175, "v \\$0-accurate")
    set_switch = c.msg(480, ry + 175, "set \\$1")
    to_switch = c.obj(480, ry + 200, "s \\$0-accurate-set")
    acc_msg = c.msg(400, ry + 175, "accurate \\$1")
    acc_object = c.obj(400, ry + 200, "s \\$0-object")
    acc_curve = c.obj(400, ry + 225, "s \\$0-curve-levels")
    c.connect(validate, 2, t_acc, 0)
    c.connect(t_acc, 2, keep_acc, 0)
    c.connect(t_acc, 1, set_switch, 0)
    c.connect(set_switch, 0, to_switch, 0)
    c.connect(t_acc, 0, acc_msg, 0)
    c.connect(acc_msg, 0, acc_object, 0)
    c.connect(acc_msg, 0, acc_curve, 0)
    switch_in = c.obj(720, ry + 150, "r \\$0-accurate-in")
    switch_msg = c.msg(720, ry + 175, "accurate \\$1")
    switch_request = c.obj(720, ry + 200, "s \\$0-request")
    c.chain(switch_in, switch_msg, switch_request)

    # the glide time: an accepted request is kept, set in the box and given
    # to the object; the box sends a request; $0-show shows it again
    t_glide = c.obj(860, ry + 150, "t f f f")
    keep_glide = c.obj(1000, ry + 175, "v \\$0-glide")
    glide_msg = c.msg(860, ry + 175, "glide \\$1")
    glide_object = c.obj(860, ry + 200, "s \\$0-object")
    c.connect(validate, 3, t_glide, 0)
    c.connect(t_glide, 2, keep_glide, 0)
    c.connect(t_glide, 0, glide_msg, 0)
    c.connect(glide_msg, 0, glide_object, 0)
    glide_show = c.obj(940, ry + 225, "r \\$0-show")
    glide_now = c.obj(940, ry + 250, "v \\$0-glide")
    set_glide = c.msg(940, ry + 275, "set \\$1")
    to_glide_box = c.obj(940, ry + 300, "s \\$0-glide-set")
    c.chain(glide_show, glide_now)
    c.connect(t_glide, 1, set_glide, 0)
    c.connect(glide_now, 0, set_glide, 0)
    c.connect(set_glide, 0, to_glide_box, 0)
    glide_in = c.obj(1000, ry + 60, "r \\$0-glide-in")
    glide_typed = c.msg(1000, ry + 85, "glide \\$1")
    glide_request = c.obj(1000, ry + 110, "s \\$0-request")
    c.chain(glide_in, glide_typed, glide_request)

    sx = 620
    c.obj(sx, y, "array define \\$0-levels 31")
    c.obj(sx, y + 25, "array define \\$0-next 31")
    c.obj(sx, y + 50, "array define \\$0-saved 31")
    for i in range(BANDS):
        x = sx + 130 * (i % 4)
        yy = y + 90 + 55 * (i // 4)
        slider = c.obj(x, yy, "r \\$0-b%d" % i)
        typed = c.obj(x + 60, yy, "r \\$0-t%d" % i)
        prepend = c.obj(x, yy + 25, "list prepend %d" % i)
        c.connect(slider, 0, prepend, 0)
        c.connect(typed, 0, prepend, 0)
        c.connect(prepend, 0, request, 0)
    reset = c.obj(sx, y + 560, "r \\$0-reset")
    reset_msg = c.msg(sx, y + 585, "reset")
    c.chain(reset, reset_msg, request)

    # the measured curve
    c.obj(sx + 150, y + 50, "array define \\$0-relative 31")
    c.sub(sx + 300, y + 505, "curve-levels", curve_levels())
    c.sub(sx + 300, y + 530, "curve", curve())

    # make-up gain
    typed_makeup = c.obj(sx + 300, y + 560, "r \\$0-makeup-in")
    gain = c.sub(sx + 300, y + 585, "makeup", makeup())
    c.connect(typed_makeup, 0, gain, 0)

    # saved settings: written when the parent is saved, checked when opened
    vy = ry + 300
    state = c.obj(10, vy, "savestate")
    t_save = c.obj(200, vy + 30, "t b b b")
    t_head = c.obj(420, vy + 35, "t b b")
    switch_now = c.obj(500, vy + 60, "v \\$0-accurate")
    glide_now = c.obj(420, vy + 60, "v \\$0-glide")
    encode_glide = c.sub(420, vy + 85, "encode", encoder())
    with_switch = c.obj(420, vy + 110, "list prepend")
    format_ = c.obj(420, vy + 135, "list prepend %d" % SAVE_FORMAT)
    saving = c.obj(200, vy + 200, "list store")
    c.connect(state, 1, t_save, 0)
    c.connect(t_save, 2, t_head, 0)
    c.connect(t_head, 1, switch_now, 0)
    c.connect(switch_now, 0, with_switch, 1)
    c.connect(t_head, 0, glide_now, 0)
    c.chain(glide_now, encode_glide, with_switch, format_)
    c.connect(format_, 0, saving, 1)
    start, index = counter(c, 260, vy + 60, BANDS + 1)
    c.connect(t_save, 1, start, 0)
    which = c.obj(260, vy + 140, "moses %d" % BANDS)
    read_level = c.obj(260, vy + 165, "tabread \\$0-levels")
    read_makeup = c.obj(360, vy + 165, "v \\$0-makeup")
    c.connect(index, 0, which, 0)
    c.connect(which, 0, read_level, 0)
    makeup_next = c.obj(360, vy + 140, "t b")
    c.connect(which, 1, makeup_next, 0)
    c.connect(makeup_next, 0, read_makeup, 0)
    encode = c.sub(260, vy + 190, "encode", encoder())
    c.connect(read_level, 0, encode, 0)
    c.connect(read_makeup, 0, encode, 0)
    append = c.msg(260, vy + 215, "append \\$1 \\$2 \\$3")
    c.connect(encode, 0, append, 0)
    c.connect(append, 0, saving, 0)
    c.connect(t_save, 0, saving, 0)
    c.connect(saving, 0, state, 0)
    check = c.sub(10, vy + 30, "restore", restore())
    c.connect(state, 0, check, 0)

    # loadbang: the saved settings if there are any, else the arguments
    ly = vy + 170
    loadbang = c.obj(10, ly, "loadbang")
    t_load = c.obj(10, ly + 20, "t b b b b")
    has_saved = c.obj(10, ly + 45, "v \\$0-has-saved")
    sel = c.obj(10, ly + 70, "sel 1")
    c.connect(loadbang, 0, t_load, 0)
    c.connect(t_load, 2, has_saved, 0)
    # the glide time, after the levels (so that they do not glide in): as
    # saved, or NEW_PANEL_GLIDE for a new panel
    glide_saved = c.obj(760, ly, "v \\$0-has-saved")
    glide_sel = c.obj(760, ly + 25, "sel 1")
    read_saved_glide = c.obj(760, ly + 50, "v \\$0-saved-glide")
    new_glide = c.msg(860, ly + 50, str(NEW_PANEL_GLIDE))
    glide_load = c.msg(760, ly + 75, "glide \\$1")
    glide_to_request = c.obj(760, ly + 100, "s \\$0-request")
    c.connect(t_load, 1, glide_saved, 0)
    c.connect(glide_saved, 0, glide_sel, 0)
    c.connect(glide_sel, 0, read_saved_glide, 0)
    c.connect(glide_sel, 1, new_glide, 0)
    c.connect(read_saved_glide, 0, glide_load, 0)
    c.connect(new_glide, 0, glide_load, 0)
    c.connect(glide_load, 0, glide_to_request, 0)
    c.connect(has_saved, 0, sel, 0)
    # the accurate switch: as saved, or on for a new panel (first, so that
    # it reaches the object before the levels)
    saved_switch = c.obj(560, ly, "v \\$0-has-saved")
    t_switch_load = c.obj(560, ly + 25, "sel 1")
    read_saved_switch = c.obj(560, ly + 50, "v \\$0-saved-accurate")
    new_panel = c.msg(660, ly + 50, "1")
    switch_load = c.msg(560, ly + 75, "accurate \\$1")
    to_request = c.obj(560, ly + 100, "s \\$0-request")
    c.connect(t_load, 3, saved_switch, 0)
    c.connect(saved_switch, 0, t_switch_load, 0)
    c.connect(t_switch_load, 0, read_saved_switch, 0)
    c.connect(t_switch_load, 1, new_panel, 0)
    c.connect(read_saved_switch, 0, switch_load, 0)
    c.connect(new_panel, 0, switch_load, 0)
    c.connect(switch_load, 0, to_request, 0)
    # last, every slider and box at its level, whatever came before
    show_all = c.obj(10, ly + 280, "s \\$0-show")
    c.connect(t_load, 0, show_all, 0)
    t_saved = c.obj(10, ly + 95, "t b b")
    c.connect(sel, 0, t_saved, 0)
    saved_makeup = c.obj(100, ly + 100, "v \\$0-saved-makeup")
    t_makeup = c.obj(100, ly + 125, "t f f")
    set_box = c.msg(160, ly + 150, "set \\$1")
    to_box = c.obj(160, ly + 175, "s \\$0-makeup-set")
    c.connect(t_saved, 1, saved_makeup, 0)
    c.connect(saved_makeup, 0, t_makeup, 0)
    c.connect(t_makeup, 1, set_box, 0)
    c.connect(set_box, 0, to_box, 0)
    c.connect(t_makeup, 0, gain, 0)
    saved_levels = c.obj(10, ly + 100, "array get \\$0-saved")
    c.connect(t_saved, 0, saved_levels, 0)
    t_source = c.obj(10, ly + 200, "t a b")
    from_saved = c.msg(60, ly + 225, "2")
    c.connect(saved_levels, 0, t_source, 0)
    args = c.msg(300, ly + 75, "args")
    control = c.obj(300, ly + 100, "pdcontrol")
    c.connect(sel, 1, args, 0)
    c.connect(args, 0, control, 0)
    t_args = c.obj(300, ly + 125, "t a a")
    hold = c.obj(300, ly + 200, "list")
    length = c.obj(360, ly + 150, "list length")
    sel31 = c.obj(360, ly + 175, "sel 31")
    c.connect(control, 0, t_args, 0)
    c.connect(t_args, 1, hold, 1)
    c.connect(t_args, 0, length, 0)
    c.connect(length, 0, sel31, 0)
    t_arg_source = c.obj(360, ly + 200, "t b b")
    from_args = c.msg(420, ly + 225, "1")
    c.connect(sel31, 0, t_arg_source, 0)
    c.connect(t_arg_source, 1, from_args, 0)
    c.connect(t_arg_source, 0, hold, 0)
    source_value = c.obj(200, ly + 250, "v \\$0-source")
    c.connect(from_saved, 0, source_value, 0)
    c.connect(from_args, 0, source_value, 0)
    c.connect(t_source, 1, from_saved, 0)
    c.connect(t_source, 0, validate, 0)
    c.connect(hold, 0, validate, 0)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "equalizer/marblit-ui~.pd"
    # The window of the opened abstraction: within 1000 pixels (the logic
    # below and beside the panel scrolls into view).
    c = Canvas("#N canvas 40 40 %d %d 10;" % (min(WIDTH + 560, 1000), min(HEIGHT + 900, 960)))
    panel(c)
    logic(c)
    with open(output, "w") as f:
        f.write(c.render("#X coords 0 -1 1 1 %d %d 3 0 0;" % (WIDTH, HEIGHT)) + "\n")


if __name__ == "__main__":
    main()
