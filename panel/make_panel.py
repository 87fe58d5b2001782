#!/usr/bin/env python3
"""Writes patches/marblit-ui~.pd, the panel abstraction around [marblit~].

  panel/make_panel.py [OUTPUT]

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
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pd_layout  # noqa: E402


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
WINDOW_MOST = 1000  # px: the widest window a canvas of the panel opens
LINE_WIDTH = ", f 36"  # the width of a console line's message box, in characters


class Canvas:
    """One canvas: its object lines (each numbered in order) and connections.
    Its boxes from `tidy_from` down are moved down, where they would lie over
    one placed before them (in the order of their y, then x), until none
    does: the positions given are the layout's intent, Pd's box sizes
    (pd_layout) decide the rest."""

    def __init__(self, header, tidy_from=0):
        self.header = header
        self.lines = []
        self.connections = []
        self.count = 0
        self.line_of = []  # each object's line in self.lines
        self.tidy_from = tidy_from

    def add(self, line):
        self.lines.append(line)
        self.line_of.append(len(self.lines) - 1)
        self.count += 1
        return self.count - 1

    def position(self, box):
        """The x and y given for object number `box`."""
        words = self.lines[self.line_of[box]].split(" ")
        return int(words[2]), int(words[3])

    def printed(self, message):
        """A [print marblit-ui~] under `message`, which it prints."""
        x, y = self.position(message)
        self.connect(message, 0, self.obj(x, y + 40, "print marblit-ui~"), 0)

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

    def tidy(self):
        font = int(self.header.rstrip(";").split()[-1])
        subpatch = self.tidy_from == 0
        self.lines = pd_layout.tidy(self.lines, font, self.tidy_from,
                                    WINDOW_MOST if subpatch else None)
        if subpatch:  # a subpatch: its window fits what it shows
            words = self.header.split(" ")
            right, bottom = pd_layout.extent(self.lines, font)
            words[4], words[5] = str(min(right + 20, WINDOW_MOST)), str(min(bottom + 20, 900))
            self.header = " ".join(words)

    def render(self, coords=None):
        self.tidy()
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
    in_range = c.obj(700, 530, "expr if($f1 >= 0 && $f1 <= %d \\, $f1 \\, -1)" % GLIDE_LONGEST)
    sign = c.obj(700, 555, "moses 0")
    c.connect(one_number(c, 860, 400, (route, 3), refused), 0, in_range, 0)
    c.chain(in_range, sign)
    c.connect(sign, 0, refused, 0)
    c.connect(sign, 1, glide_out, 0)
    clear_bad, set_bad = flag(c, 860, 60, "bad")
    compare = c.obj(10, 640, "t b")

    # reset: 31 zeros
    t_reset = c.obj(860, 130, "t b b")
    zeros = c.msg(600, 100, " ".join(["0"] * BANDS))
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


def field(c, x, y, name, default, say):
    """One saved number, as three (see [pd encode]). Returns (inlet,
    outlet): the inlet takes the three numbers; the outlet then gives the
    number, or `default` when they are not three numbers the encoder writes
    (`say`, an object, banged first)."""
    t = c.obj(x, y, "t b a b")
    clear, set_ = flag(c, x + 150, y, name + "-ok")
    decode = c.sub(x + 60, y + 50, "decode", decoder())
    t_good = c.obj(x + 60, y + 75, "t b f")
    keep = c.obj(x + 150, y + 100, "v \\$0-" + name)
    c.connect(t, 2, clear, 0)
    c.connect(t, 1, decode, 0)
    c.connect(decode, 0, t_good, 0)
    c.connect(t_good, 1, keep, 0)
    c.connect(t_good, 0, set_, 0)
    ok = c.obj(x, y + 125, "v \\$0-%s-ok" % name)
    sel = c.obj(x, y + 150, "sel 0")
    t_ok = c.obj(x + 40, y + 175, "t b")
    t_default = c.obj(x + 80, y + 175, "t b b b")
    fallback = c.msg(x + 150, y + 200, str(default))
    value = c.obj(x, y + 225, "v \\$0-" + name)
    c.connect(t, 0, ok, 0)
    c.chain(ok, sel, t_default)
    c.connect(t_default, 2, say, 0)
    c.connect(t_default, 1, fallback, 0)
    c.connect(fallback, 0, keep, 0)
    c.connect(t_default, 0, value, 0)
    c.connect(sel, 1, t_ok, 0)
    c.connect(t_ok, 0, value, 0)
    return t, value


def clipped(c, x, y, source, low, high, say):
    """A number from `source` (object, outlet) held to [low, high]: out of
    range it is clipped, and `say` (a message box) first gets the number
    and what it became. Returns the [clip] that gives the number on."""
    t = c.obj(x, y, "t f f")
    t_hold = c.obj(x + 60, y + 25, "t f f")
    outside = c.obj(x + 60, y + 50, "expr $f1 < %s || $f1 > %s" % (low, high))
    sel = c.obj(x + 60, y + 75, "sel 1")
    hold = c.obj(x + 150, y + 75, "f")
    t_out = c.obj(x + 150, y + 100, "t f f")
    clip_say = c.obj(x + 200, y + 125, "clip %s %s" % (low, high))
    pack = c.obj(x + 150, y + 150, "pack f f")
    clip = c.obj(x, y + 150, "clip %s %s" % (low, high))
    c.connect(*source, t, 0)
    c.connect(t, 1, t_hold, 0)
    c.connect(t, 0, clip, 0)
    c.connect(t_hold, 1, hold, 1)
    c.connect(t_hold, 0, outside, 0)
    c.connect(outside, 0, sel, 0)
    c.connect(sel, 0, hold, 0)
    c.connect(hold, 0, t_out, 0)
    c.connect(t_out, 1, clip_say, 0)
    c.connect(clip_say, 0, pack, 1)
    c.connect(t_out, 0, pack, 0)
    c.connect(pack, 0, say, 0)
    return clip


def restore():
    """[pd restore]: inlet: a list [savestate] gives back. When its count and
    format are the panel's (the format number, the accurate switch, then
    the glide time, 31 levels and the make-up gain as three numbers each;
    earlier formats are upgraded first), every field is kept for the
    loadbang ($0-saved, $0-saved-makeup, $0-saved-accurate, $0-saved-glide,
    $0-has-saved): one out of its range clipped to it, one that is not what
    the panel writes (a hand edit) at its default, each with a console line
    naming it. Another count or format is not restored at all: a console
    line and an error, and the creation arguments stay in force."""
    c = Canvas("#N canvas 120 100 1200 800 restore 10;")
    c.text(10, 10, "What the parent patch saved for this panel: %d numbers - the format %d \\, the "
                   "accurate switch \\, then the glide time \\, each of the 31 levels and the "
                   "make-up gain as three (see [pd encode]). A glide outside 0 to %d ms or a "
                   "make-up gain outside %d to %d dB is clipped \\; a field that is not what the "
                   "panel writes takes its default (switch on \\, glide %d ms \\, level 0 dB \\, "
                   "make-up 0 dB) \\; each with a console line. Another count or format is not "
                   "restored at all: a console line \\, and the creation arguments stay in force."
                   ", f 150" % (SAVED_COUNT, SAVE_FORMAT, GLIDE_LONGEST, MAKEUP_LOW, MAKEUP_HIGH,
                                NEW_PANEL_GLIDE))
    inlet = c.obj(10, 70, "inlet")
    upgrade = c.sub(100, 70, "upgrade", upgrader())
    c.connect(inlet, 0, upgrade, 0)
    t = c.obj(10, 100, "t a a a a a a")
    c.connect(upgrade, 0, t, 0)
    holders = []
    for k in range(4):  # the whole list, for each field's own splits
        holder = c.obj(200 + 230 * k, 300, "list")
        c.connect(t, 5 - k, holder, 1)
        holders.append(holder)

    # the count, then the format, decide whether the fields can be read
    length = c.obj(10, 130, "list length")
    by_length = c.obj(10, 155, "sel %d" % SAVED_COUNT)
    c.connect(t, 0, length, 0)
    c.connect(length, 0, by_length, 0)
    head = c.obj(150, 130, "list split 1")
    format_route = c.obj(150, 155, "route float")
    no_format = c.msg(240, 180, "-1")
    format_keep = c.obj(150, 205, "v \\$0-restore-format")
    c.connect(t, 1, head, 0)
    c.connect(head, 0, format_route, 0)
    c.connect(format_route, 0, format_keep, 0)
    c.connect(format_route, 1, no_format, 0)
    c.connect(no_format, 0, format_keep, 0)
    read_format = c.obj(10, 190, "v \\$0-restore-format")
    by_format = c.obj(10, 215, "sel %d" % SAVE_FORMAT)
    c.connect(by_length, 0, read_format, 0)
    c.connect(read_format, 0, by_format, 0)

    # not the panel's: nothing restored, a line and an error
    t_refuse = c.obj(900, 70, "t b b b")
    no = c.msg(970, 100, "0")
    has_saved = c.obj(970, 125, "v \\$0-has-saved")
    flagged = c.obj(1040, 100, "s \\$0-flag-error")
    line = c.msg(620, 160, ("the settings saved in this patch are not the panel's (%d numbers in "
                           "its format %d): not restored - the creation arguments stay in force"
                           % (SAVED_COUNT, SAVE_FORMAT)) + LINE_WIDTH)
    c.connect(by_length, 1, t_refuse, 0)
    c.connect(by_format, 1, t_refuse, 0)
    c.connect(t_refuse, 2, flagged, 0)
    c.connect(t_refuse, 1, no, 0)
    c.connect(no, 0, has_saved, 0)
    c.connect(t_refuse, 0, line, 0)
    c.printed(line)

    # the panel's: field by field (right to left), then "restored"
    t_fields = c.obj(10, 250, "t b b b b b")
    c.connect(by_format, 0, t_fields, 0)
    yes = c.msg(10, 770, "1")
    c.connect(t_fields, 0, yes, 0)
    c.connect(yes, 0, has_saved, 0)
    for k, holder in enumerate(holders):
        c.connect(t_fields, 4 - k, holder, 0)

    # the accurate switch: a number, non-zero on (as the object takes it)
    x = 200
    two = c.obj(x, 325, "list split 2")
    second = c.obj(x, 350, "list split 1")
    route = c.obj(x, 375, "route float")
    t_switch = c.obj(x, 400, "t f f")
    on = c.obj(x, 450, "!= 0")
    saved_switch = c.obj(x, 740, "v \\$0-saved-accurate")
    odd = c.obj(x + 60, 425, "expr $f1 != 0 && $f1 != 1")
    odd_sel = c.obj(x + 60, 450, "sel 1")
    odd_line = c.msg(x + 60, 475, "saved accurate switch is neither 0 nor 1: restored as on" + LINE_WIDTH)
    not_number = c.obj(x + 100, 400, "t b b")
    symbol_on = c.msg(x + 100, 500, "1")
    symbol_line = c.msg(x + 130, 525, "saved accurate switch is not a number: restored as on" + LINE_WIDTH)
    c.connect(holders[0], 0, two, 0)
    c.connect(two, 0, second, 0)
    c.connect(second, 1, route, 0)
    c.connect(route, 0, t_switch, 0)
    c.connect(t_switch, 1, odd, 0)
    c.chain(odd, odd_sel, odd_line)
    c.printed(odd_line)
    c.connect(t_switch, 0, on, 0)
    c.connect(on, 0, saved_switch, 0)
    c.connect(route, 1, not_number, 0)
    c.connect(not_number, 1, symbol_line, 0)
    c.printed(symbol_line)
    c.connect(not_number, 0, symbol_on, 0)
    c.connect(symbol_on, 0, saved_switch, 0)

    # the glide time: clipped to 0..GLIDE_LONGEST ms, default a new panel's
    x = 430
    after_switch = c.obj(x, 325, "list split 2")
    three = c.obj(x, 350, "list split 3")
    bad_glide = c.msg(x + 100, 375, ("saved glide time is not what the panel writes: restored as %d ms"
                      % NEW_PANEL_GLIDE) + LINE_WIDTH)
    glide_in, glide = field(c, x, 375, "restore-glide", NEW_PANEL_GLIDE, bad_glide)
    glide_line = c.msg(x, 690, ("saved glide time \\$1 ms is outside 0 to %d ms: restored as \\$2 ms"
                       % GLIDE_LONGEST) + LINE_WIDTH)
    glide_clip = clipped(c, x, 630, (glide, 0), 0, GLIDE_LONGEST, glide_line)
    saved_glide = c.obj(x, 740, "v \\$0-saved-glide")
    c.connect(holders[1], 0, after_switch, 0)
    c.connect(after_switch, 1, three, 0)
    c.connect(three, 0, glide_in, 0)
    c.printed(bad_glide)
    c.printed(glide_line)
    c.connect(glide_clip, 0, saved_glide, 0)

    # the 31 levels: each one the object takes, else 0 dB
    x = 660
    t_levels = c.obj(x, 325, "t b a")
    store = c.obj(x + 120, 350, "list store")
    c.connect(holders[2], 0, t_levels, 0)
    c.connect(t_levels, 1, store, 1)
    start, index = counter(c, x, 350, BANDS)
    c.connect(t_levels, 0, start, 0)
    t_i = c.obj(x, 425, "t f f f")
    band = c.obj(x + 150, 450, "v \\$0-restore-band")
    first = c.obj(x, 450, "expr %d + 3 * $f1" % FIRST_LEVEL)
    get = c.msg(x, 475, "get \\$1 3")
    write = c.obj(x, 740, "tabwrite \\$0-saved")
    c.connect(index, 0, t_i, 0)
    c.connect(t_i, 2, band, 0)
    c.connect(t_i, 1, write, 1)
    c.connect(t_i, 0, first, 0)
    c.chain(first, get, store)
    read_band = c.obj(x + 100, 500, "v \\$0-restore-band")
    bad_level = c.msg(x + 100, 525, ("saved level of band \\$1 is not what the panel writes: "
                                    "restored as 0 dB") + LINE_WIDTH)
    c.connect(read_band, 0, bad_level, 0)
    c.printed(bad_level)
    level_in, level = field(c, x, 500, "restore-level", 0, read_band)
    c.connect(store, 0, level_in, 0)
    refused_band = c.obj(x + 150, 760, "v \\$0-restore-band")
    refused_line = c.msg(x + 150, 785, ("saved level of band \\$1 is one the object refuses: "
                                       "restored as 0 dB") + LINE_WIDTH)
    t_refused = c.obj(x + 100, 735, "t b b")
    zero = c.msg(x + 100, 760, "0")
    check = level_check(c, x, 680, (write, 0), (t_refused, 0))
    c.connect(level, 0, check, 0)
    c.connect(t_refused, 1, refused_band, 0)
    c.chain(refused_band, refused_line)
    c.printed(refused_line)
    c.connect(t_refused, 0, zero, 0)
    c.connect(zero, 0, write, 0)

    # the make-up gain: clipped to its range, default 0 dB
    x = 900
    tail = c.obj(x, 325, "list split %d" % (SAVED_COUNT - 3))
    bad_makeup = c.msg(x - 280, 350, ("saved make-up gain is not what the panel writes: "
                                     "restored as 0 dB") + LINE_WIDTH)
    makeup_in, makeup = field(c, x, 375, "restore-makeup", 0, bad_makeup)
    makeup_line = c.msg(x - 280, 690, ("saved make-up gain \\$1 dB is outside %d to %d dB: restored as "
                                "\\$2 dB" % (MAKEUP_LOW, MAKEUP_HIGH)) + LINE_WIDTH)
    makeup_clip = clipped(c, x, 630, (makeup, 0), MAKEUP_LOW, MAKEUP_HIGH, makeup_line)
    saved_makeup = c.obj(x, 740, "v \\$0-saved-makeup")
    c.connect(holders[3], 0, tail, 0)
    c.connect(tail, 1, makeup_in, 0)
    c.printed(bad_makeup)
    c.printed(makeup_line)
    c.connect(makeup_clip, 0, saved_makeup, 0)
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

    # on and off: measured only while the switch is on and DSP runs, and
    # then for 2 s after each change (a wake); otherwise the curve is hidden
    # and a note says why
    switched = c.obj(200, 60, "r \\$0-curve-on")
    enabled = c.obj(200, 85, "v \\$0-curve-enabled")
    started = c.obj(300, 60, "r pd-dsp-started")
    dsp_on = c.msg(300, 85, "1")
    stopped = c.obj(420, 60, "r pd-dsp-stopped")
    dsp_off = c.msg(420, 85, "0")
    running = c.obj(360, 135, "v \\$0-dsp")
    wake = c.obj(540, 60, "r \\$0-wake")
    at_load = c.obj(540, 85, "loadbang")
    t_switched = c.obj(200, 110, "t b f")
    c.connect(switched, 0, t_switched, 0)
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
    t_on = c.obj(200, 300, "t b b b")
    on = c.msg(200, 325, "1")
    later = c.obj(260, 325, "delay 2000")
    off = c.msg(260, 350, "0")
    t_off = c.obj(380, 325, "t b b b")
    stop = c.msg(380, 350, "stop")
    c.connect(by_state, 0, t_on, 0)
    c.connect(t_on, 2, shown, 0)
    c.connect(t_on, 2, visible, 0)
    c.connect(t_on, 1, on, 0)
    c.connect(t_on, 0, later, 0)
    c.connect(later, 0, off, 0)
    c.connect(by_state, 1, no_dsp, 0)
    c.connect(by_state, 2, off_note, 0)
    c.connect(by_state, 1, t_off, 0)
    c.connect(by_state, 2, t_off, 0)
    c.connect(t_off, 2, hidden, 0)
    c.connect(t_off, 1, stop, 0)
    c.connect(stop, 0, later, 0)
    c.connect(t_off, 0, off, 0)
    metro = c.obj(200, 380, "metro 100")
    for source in (on, off):
        c.connect(source, 0, switch, 0)
        c.connect(source, 0, metro, 0)

    # drawing: 301 points from 20 Hz to 20480 Hz, logarithmically
    t_draw = c.obj(200, 410, "t b b b")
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
    c.graph(SLIDER_X0, CURVE_Y, [
        "#X array \\$0-curve 301 float 10;",
        "#X coords 0 24 300 -24 %d %d 1 0 0;" % (CURVE_W, CURVE_H)])
    # says why there is no curve (switched off, or DSP off); empty while drawn
    c.obj(SLIDER_X0 + CURVE_W // 2 - 60, CURVE_Y + CURVE_H // 2 - 14,
          "cnv 1 1 1 empty \\$0-curve-note empty 0 6 0 10 %s %s 0" % (BACK, TEXT))
    c.obj(SLIDER_X0, CURVE_Y + CURVE_H + 2,
          "cnv 1 1 1 empty empty measured:\\ 20\\ Hz\\ to\\ 20\\ kHz 0 6 0 8 %s %s 0" % (BACK, TEXT))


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
    wake = c.obj(160, 220, "s \\$0-wake")
    c.connect(t, 0, wake, 0)
    return c


def requests():
    """[pd requests]: every request (the inlet's messages, the sliders and
    boxes, reset, the switch, the saved settings at load) checked by
    [pd validate]; accepted ones committed, refused ones shown again.
    Outlet: the 31 levels on every change."""
    c = Canvas("#N canvas 80 60 1180 520 requests 10;")
    c.text(10, 10, "Requests from the inlet \\, the controls ([pd controls]) and the loading "
                   "([pd load] \\, straight to [pd validate]) are checked by the object's rules. "
                   "An accepted change of the levels is committed (object \\, controls \\, "
                   "outlet) \\; an accepted accurate or glide request goes to the object and "
                   "its control \\; a refused request goes to the object as it came (its error "
                   "line) and every control shows the settings again., f 150")
    ry = 70
    receive = c.obj(10, ry, "r \\$0-request")
    t = c.obj(10, ry + 25, "t a a b")
    from_inlet = c.msg(120, ry + 50, "0")
    source = c.obj(120, ry + 75, "v \\$0-source")
    raw = c.obj(60, ry + 250, "list")
    c.connect(receive, 0, t, 0)
    c.connect(t, 2, from_inlet, 0)
    c.connect(from_inlet, 0, source, 0)
    c.connect(t, 1, raw, 1)
    loading = c.obj(200, ry, "r \\$0-load")
    t_load = c.obj(200, ry + 25, "t a a")
    c.connect(loading, 0, t_load, 0)
    c.connect(t_load, 1, raw, 1)
    validate = c.sub(10, ry + 110, "validate", validator())
    c.connect(t, 0, validate, 0)
    c.connect(t_load, 0, validate, 0)
    changes = c.sub(10, ry + 150, "commit", commit())
    report = c.obj(10, ry + 400, "outlet")
    c.connect(validate, 0, changes, 0)
    c.connect(changes, 0, report, 0)
    # a refused request: as it came to the object (its error line), or for
    # the creation arguments the panel's own line
    t_refused = c.obj(200, ry + 150, "t b b")
    show = c.obj(260, ry + 175, "s \\$0-show")
    which = c.obj(200, ry + 200, "v \\$0-source")
    by_source = c.obj(200, ry + 225, "sel 0 1")
    trim = c.obj(60, ry + 275, "list trim")
    to_object = c.obj(60, ry + 300, "s \\$0-object")
    bad_args = c.msg(200, ry + 300, "invalid initialization arguments (31 levels in dB): every "
                                     "band at 0 dB")
    say = c.obj(200, ry + 325, "print marblit-ui~")
    flagged = c.obj(300, ry + 250, "s \\$0-flag-error")
    c.connect(validate, 1, t_refused, 0)
    c.connect(t_refused, 1, which, 0)
    c.connect(t_refused, 0, show, 0)
    c.connect(which, 0, by_source, 0)
    c.connect(by_source, 0, raw, 0)
    c.chain(raw, trim, to_object)
    c.connect(by_source, 1, bad_args, 0)
    c.connect(bad_args, 0, say, 0)
    c.connect(by_source, 1, flagged, 0)
    # The panel's own refusals (creation arguments, saved settings) also get
    # an error line from the object inside the panel, so that Find Last
    # Error leads to the panel.
    flag_error = c.obj(200, ry + 375, "r \\$0-flag-error")
    error_msg = c.msg(200, ry + 400, "marblit-ui~-refused")
    to_object_error = c.obj(200, ry + 425, "s \\$0-object")
    c.chain(flag_error, error_msg, to_object_error)

    # accurate mode: an accepted request sets the object, the curve's object
    # and the switch, and redraws the curve; the switch sends a request
    ax = 560
    t_acc = c.obj(ax, ry + 150, "t b f f f")
    keep_acc = c.obj(ax + 200, ry + 175, "v \\$0-accurate")
    set_switch = c.msg(ax + 100, ry + 200, "set \\$1")
    to_switch = c.obj(ax + 100, ry + 225, "s \\$0-accurate-set")
    acc_msg = c.msg(ax + 20, ry + 250, "accurate \\$1")
    acc_object = c.obj(ax + 20, ry + 275, "s \\$0-object")
    acc_curve = c.obj(ax + 20, ry + 300, "s \\$0-curve-levels")
    wake = c.obj(ax, ry + 325, "s \\$0-wake")
    c.connect(validate, 2, t_acc, 0)
    c.connect(t_acc, 3, keep_acc, 0)
    c.connect(t_acc, 2, set_switch, 0)
    c.connect(set_switch, 0, to_switch, 0)
    c.connect(t_acc, 1, acc_msg, 0)
    c.connect(acc_msg, 0, acc_object, 0)
    c.connect(acc_msg, 0, acc_curve, 0)
    c.connect(t_acc, 0, wake, 0)
    switch_in = c.obj(ax + 200, ry, "r \\$0-accurate-in")
    switch_msg = c.msg(ax + 200, ry + 25, "accurate \\$1")
    switch_request = c.obj(ax + 200, ry + 50, "s \\$0-request")
    c.chain(switch_in, switch_msg, switch_request)

    # the glide time: an accepted request is kept, set in the box and given
    # to the object; the box (its typed value held to 0..GLIDE_LONGEST)
    # sends a request; $0-show shows it again
    gx = 880
    t_glide = c.obj(gx, ry + 150, "t f f f")
    keep_glide = c.obj(gx + 160, ry + 175, "v \\$0-glide")
    glide_msg = c.msg(gx, ry + 250, "glide \\$1")
    glide_object = c.obj(gx, ry + 275, "s \\$0-object")
    c.connect(validate, 3, t_glide, 0)
    c.connect(t_glide, 2, keep_glide, 0)
    c.connect(t_glide, 0, glide_msg, 0)
    c.connect(glide_msg, 0, glide_object, 0)
    glide_show = c.obj(gx + 100, ry + 300, "r \\$0-show")
    glide_now = c.obj(gx + 100, ry + 325, "v \\$0-glide")
    set_glide = c.msg(gx + 80, ry + 350, "set \\$1")
    to_glide_box = c.obj(gx + 80, ry + 375, "s \\$0-glide-set")
    c.chain(glide_show, glide_now)
    c.connect(t_glide, 1, set_glide, 0)
    c.connect(glide_now, 0, set_glide, 0)
    c.connect(set_glide, 0, to_glide_box, 0)
    glide_in = c.obj(gx + 100, ry, "r \\$0-glide-in")
    glide_clip = c.obj(gx + 100, ry + 25, "clip 0 %d" % GLIDE_LONGEST)
    glide_typed = c.msg(gx + 100, ry + 50, "glide \\$1")
    glide_request = c.obj(gx + 100, ry + 75, "s \\$0-request")
    c.chain(glide_in, glide_clip, glide_typed, glide_request)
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
        prepend = c.obj(x, y + 40, "list prepend %d" % i)
        c.connect(slider, 0, prepend, 0)
        c.connect(typed, 0, t, 0)
        c.connect(t, 1, clip, 0)
        c.connect(clip, 0, prepend, 0)
        c.connect(t, 0, show, 0)
        c.connect(prepend, 0, request, 0)
    reset = c.obj(400, 580 - 60, "r \\$0-reset")
    reset_msg = c.msg(400, 545, "reset")
    c.chain(reset, reset_msg, request)
    return c


def state():
    """[pd state]: the settings written when the parent patch is saved, and
    checked when it is opened ([pd restore])."""
    c = Canvas("#N canvas 100 80 720 460 state 10;")
    c.text(10, 10, "[savestate] writes the format %d \\, the accurate switch \\, the glide "
                   "time \\, the 31 levels and the make-up gain into the parent patch when it is "
                   "saved (each number but the format and the switch as three that Pd writes "
                   "exactly: see [pd encode]) \\, and gives them back when it is opened ([pd "
                   "restore])., f 110" % SAVE_FORMAT)
    vy = 70
    state_ = c.obj(10, vy, "savestate")
    check = c.sub(10, vy + 30, "restore", restore())
    c.connect(state_, 0, check, 0)
    t_save = c.obj(200, vy, "t b b b")
    # the head: format, switch, glide
    t_head = c.obj(460, vy + 25, "t b b")
    glide_now = c.obj(460, vy + 50, "v \\$0-glide")
    switch_now = c.obj(560, vy + 50, "v \\$0-accurate")
    encode_glide = c.sub(460, vy + 75, "encode", encoder())
    with_switch = c.obj(460, vy + 100, "list prepend")
    format_ = c.obj(460, vy + 125, "list prepend %d" % SAVE_FORMAT)
    saving = c.obj(200, vy + 325, "list store")
    c.connect(state_, 1, t_save, 0)
    c.connect(t_save, 2, t_head, 0)
    c.connect(t_head, 1, switch_now, 0)
    c.connect(switch_now, 0, with_switch, 1)
    c.connect(t_head, 0, glide_now, 0)
    c.chain(glide_now, encode_glide, with_switch, format_)
    c.connect(format_, 0, saving, 1)
    # then the 31 levels and the make-up gain, three numbers each
    start, index = counter(c, 200, vy + 25, BANDS + 1)
    which = c.obj(200, vy + 125, "moses %d" % BANDS)
    read_level = c.obj(200, vy + 150, "tabread \\$0-levels")
    makeup_next = c.obj(320, vy + 150, "t b")
    read_makeup = c.obj(320, vy + 175, "v \\$0-makeup")
    encode = c.sub(200, vy + 225, "encode", encoder())
    append = c.msg(200, vy + 250, "append \\$1 \\$2 \\$3")
    c.connect(t_save, 1, start, 0)
    c.connect(index, 0, which, 0)
    c.connect(which, 0, read_level, 0)
    c.connect(which, 1, makeup_next, 0)
    c.connect(makeup_next, 0, read_makeup, 0)
    c.connect(read_level, 0, encode, 0)
    c.connect(read_makeup, 0, encode, 0)
    c.connect(encode, 0, append, 0)
    c.connect(append, 0, saving, 0)
    c.connect(t_save, 0, saving, 0)
    c.connect(saving, 0, state_, 0)
    return c


def saved_or_new(c, x, y, source, saved, new, selector):
    """On a bang from `source` (object, outlet): a request `selector`
    with the value [v $0-`saved`] when there are saved settings, else `new`
    (a new panel's)."""
    has_saved = c.obj(x, y, "v \\$0-has-saved")
    sel = c.obj(x, y + 25, "sel 1")
    read_saved = c.obj(x, y + 50, "v \\$0-" + saved)
    new_value = c.msg(x + 100, y + 50, str(new))
    request = c.msg(x, y + 75, selector + " \\$1")
    to_request = c.obj(x, y + 100, "s \\$0-request")
    c.connect(*source, has_saved, 0)
    c.connect(has_saved, 0, sel, 0)
    c.connect(sel, 0, read_saved, 0)
    c.connect(sel, 1, new_value, 0)
    c.connect(read_saved, 0, request, 0)
    c.connect(new_value, 0, request, 0)
    c.connect(request, 0, to_request, 0)


def load():
    """[pd load]: on loadbang, the saved settings if [pd restore] kept any,
    else the creation arguments: the accurate switch first (so that it
    reaches the object before the levels), then the levels and the make-up
    gain, then the glide time (so that the levels do not glide in), last
    every control shown."""
    c = Canvas("#N canvas 100 80 1000 420 load 10;")
    c.text(10, 10, "At load: the accurate switch (as saved \\, or on for a new panel) \\, the "
                   "levels (as saved \\, or the creation arguments) and the make-up gain \\, "
                   "then the glide time (as saved \\, or %d ms for a new panel) \\, and last "
                   "every control shown., f 110" % NEW_PANEL_GLIDE)
    ly = 60
    loadbang = c.obj(10, ly, "loadbang")
    t_load = c.obj(10, ly + 25, "t b b b b")
    c.connect(loadbang, 0, t_load, 0)
    # the accurate switch, first
    saved_or_new(c, 600, ly + 50, (t_load, 3), "saved-accurate", 1, "accurate")
    # the levels: as saved (source 2), or the creation arguments (source 1)
    has_saved = c.obj(10, ly + 50, "v \\$0-has-saved")
    sel = c.obj(10, ly + 75, "sel 1")
    c.connect(t_load, 2, has_saved, 0)
    c.connect(has_saved, 0, sel, 0)
    t_saved = c.obj(10, ly + 100, "t b b")
    c.connect(sel, 0, t_saved, 0)
    saved_makeup = c.obj(120, ly + 125, "v \\$0-saved-makeup")
    to_makeup = c.obj(120, ly + 150, "s \\$0-makeup-in")
    c.connect(t_saved, 1, saved_makeup, 0)
    c.connect(saved_makeup, 0, to_makeup, 0)
    saved_levels = c.obj(10, ly + 175, "array get \\$0-saved")
    t_source = c.obj(10, ly + 200, "t a b")
    from_saved = c.msg(100, ly + 225, "2")
    source_value = c.obj(100, ly + 250, "v \\$0-source")
    to_load = c.obj(10, ly + 275, "s \\$0-load")
    c.connect(t_saved, 0, saved_levels, 0)
    c.connect(saved_levels, 0, t_source, 0)
    c.connect(t_source, 1, from_saved, 0)
    c.connect(from_saved, 0, source_value, 0)
    c.connect(t_source, 0, to_load, 0)
    args = c.msg(300, ly + 100, "args")
    control = c.obj(300, ly + 125, "pdcontrol")
    t_args = c.obj(300, ly + 150, "t a a")
    length = c.obj(360, ly + 175, "list length")
    sel31 = c.obj(360, ly + 200, "sel 31")
    t_arg_source = c.obj(360, ly + 225, "t b b")
    from_args = c.msg(450, ly + 250, "1")
    hold = c.obj(300, ly + 275, "list")
    c.connect(sel, 1, args, 0)
    c.connect(args, 0, control, 0)
    c.connect(control, 0, t_args, 0)
    c.connect(t_args, 1, hold, 1)
    c.connect(t_args, 0, length, 0)
    c.connect(length, 0, sel31, 0)
    c.connect(sel31, 0, t_arg_source, 0)
    c.connect(t_arg_source, 1, from_args, 0)
    c.connect(from_args, 0, source_value, 0)
    c.connect(t_arg_source, 0, hold, 0)
    c.connect(hold, 0, to_load, 0)
    # the glide time, after the levels: as saved, or a new panel's
    saved_or_new(c, 800, ly + 50, (t_load, 1), "saved-glide", NEW_PANEL_GLIDE, "glide")
    # last, every slider and box at its level, whatever came before
    show_all = c.obj(10, ly + 325, "s \\$0-show")
    c.connect(t_load, 0, show_all, 0)
    return c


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
    request = c.obj(100, y + 25, "s \\$0-request")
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
    c.text(200, y + 50, "the signal: the object \\, then the make-up gain ([pd makeup]) \\; "
                        "the inlet's messages are requests, f 40")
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
        ("tables", tables(), "the levels \\, the next levels \\, the saved levels"),
    ]
    for k, (name, canvas, comment) in enumerate(groups):
        box = c.sub(sx, sy + 30 * k, name, canvas)
        c.text(sx + 110, sy + 30 * k, comment + ", f 60")
        if name == "requests":  # its outlet: the panel's, the 31 levels
            report = c.obj(sx - 80, sy + 30, "outlet")
            c.connect(box, 0, report, 0)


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
