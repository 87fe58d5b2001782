"""[pd state]: the settings saved in the parent patch (savestate), their
encoding, and their checks and restore on opening."""
from settings import (
    ANALYZER_AT, BANDS, CURVE_AT, FIRST_LEVEL, MAKEUP_AT, GLIDE_LONGEST, LINE_WIDTH, MAKEUP_HIGH, MAKEUP_LOW, NEW_PANEL_GLIDE,
    SAVED_COUNT, SAVE_FORMAT
)
from canvas import Canvas
from front import makeup
from parts import clipped, counter, flag, level_check

# What format 4 added at the end: the three switches, the slots' flags, the
# A/B switch and the slots' levels (three numbers each); format 3 gets them
# all 0 (off, empty).
NEW_IN_4 = SAVED_COUNT - ANALYZER_AT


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
    t = c.obj(10, 90, "t b a a b", (inlet, 0))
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
    sel_whole = c.obj(200, 265, "sel 0", (whole, 0))
    c.connect(sel_whole, 0, set_, 0)
    t_check = c.obj(10, 170, "t b b", (sel, 0))

    checks = []
    for k in (2, 1, 0):
        read = c.obj(200 + 60 * (2 - k), 215, "v \\$0-%s" % names[k])
        checks.append(read)
    t_three = c.obj(200, 190, "t b b b", (t_check, 1))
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
    format: format 3 gets the analyzer's two switches and the curve switch
    off at its end; format 2 (no glide time) first becomes format 3 with glide 0 after
    its switch, format 1 (no switch either) with switch 0 and glide 0
    (steps, accurate mode off: as they sounded); any other list passes
    unchanged (and is checked as it is)."""
    c = Canvas("#N canvas 160 140 640 360 upgrade 10;")
    c.text(10, 10, "format 2 (no glide time) and format 1 (no accurate switch either) become "
                   "format 3 with glide 0 and \\, for format 1 \\, the switch off \\; format 3 "
                   "becomes format %d with the analyzer and the curve off \\; anything else "
                   "passes unchanged."
                   ", f 90" % SAVE_FORMAT)
    inlet = c.obj(10, 50, "inlet")
    out = c.obj(10, 330, "outlet")
    t = c.obj(10, 75, "t a a")
    split = c.obj(150, 100, "list split 1")
    first = c.obj(150, 125, "route 1 2 3")
    c.connect(inlet, 0, t, 0)
    c.connect(t, 0, split, 0)
    c.connect(split, 0, first, 0)
    # format 3 (and what formats 1 and 2 became): the rest behind 4, then
    # the analyzer's two switches and the curve switch off
    rest3 = c.obj(460, 175, "list")
    analyzer_off = c.obj(460, 250, "list append " + " ".join(["0"] * NEW_IN_4), (rest3, 0))
    from3 = c.obj(460, 275, "list prepend %d" % SAVE_FORMAT, (analyzer_off, 0))
    c.connect(split, 1, rest3, 1)
    c.connect(first, 2, rest3, 0)
    c.connect(from3, 0, out, 0)
    # format 1: the rest behind "0 0 0 0" (the switch off, glide 0)
    rest1 = c.obj(150, 175, "list")
    from1 = c.obj(150, 200, "list prepend 0 0 0 0")
    c.connect(split, 1, rest1, 1)
    c.connect(first, 0, rest1, 0)
    c.connect(rest1, 0, from1, 0)
    c.connect(from1, 0, analyzer_off, 0)
    # format 2: the switch, then "0 0 0", then the rest
    rest2 = c.obj(300, 175, "list")
    switch = c.obj(300, 200, "list split 1")
    glide0 = c.obj(380, 225, "list prepend 0 0 0")
    with_switch = c.obj(300, 250, "list append")
    c.connect(split, 1, rest2, 1)
    c.connect(first, 1, rest2, 0)
    c.connect(rest2, 0, switch, 0)
    c.connect(switch, 1, glide0, 0)
    c.connect(glide0, 0, with_switch, 1)
    c.connect(switch, 0, with_switch, 0)
    c.connect(with_switch, 0, analyzer_off, 0)
    # anything else: as it came
    whole = c.obj(10, 200, "list")
    other = c.obj(10, 175, "t b")
    c.connect(t, 1, whole, 1)
    c.connect(first, 3, other, 0)
    c.connect(other, 0, whole, 0)
    c.connect(whole, 0, out, 0)
    return c


def switch_field(c, x, holder, at, name, what, default):
    """The saved switch at position `at` of the list in `holder` (an object)
    into [v $0-saved-NAME]: a number, non-zero on (as the object takes an
    accurate switch); one neither 0 nor 1 with a line, restored as on; not
    a number with a line, restored as `default`."""
    two = c.obj(x, 325, "list split %d" % (at + 1), (holder, 0))
    second = c.obj(x, 350, "list split %d" % at, (two, 0))
    route = c.obj(x, 375, "route float", (second, 1))
    t_switch = c.obj(x, 400, "t f f", (route, 0))
    on = c.obj(x, 450, "!= 0", (t_switch, 0))
    saved = c.obj(x, 740, "v \\$0-saved-" + name, (on, 0))
    odd = c.obj(x + 60, 425, "expr $f1 != 0 && $f1 != 1", (t_switch, 1))
    odd_sel = c.obj(x + 60, 450, "sel 1", (odd, 0))
    odd_line = c.msg(x + 60, 475, "saved %s is neither 0 nor 1: restored as on" % what + LINE_WIDTH,
                     (odd_sel, 0))
    c.printed(odd_line)
    not_number = c.obj(x + 100, 400, "t b b", (route, 1))
    fallback = c.msg(x + 100, 500, str(default), (not_number, 0))
    c.connect(fallback, 0, saved, 0)
    symbol_line = c.msg(x + 130, 525, "saved %s is not a number: restored as %s"
                        % (what, "on" if default else "off") + LINE_WIDTH, (not_number, 1))
    c.printed(symbol_line)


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


def restore():
    """[pd restore]: inlet: a list [savestate] gives back. When its count and
    format are the panel's (the format number, the accurate switch, then
    the glide time, 31 levels and the make-up gain as three numbers each,
    then the analyzer's two switches and the curve switch; earlier formats
    are upgraded first), every field is kept for the loadbang ($0-saved,
    $0-saved-makeup, $0-saved-accurate, $0-saved-glide, $0-saved-rta,
    $0-saved-rta-input, $0-saved-curve, $0-has-saved): one out of its range clipped to it, one that is not what
    the panel writes (a hand edit) at its default, each with a console line
    naming it. Another count or format is not restored at all: a console
    line and an error, and the creation arguments stay in force."""
    c = Canvas("#N canvas 120 100 1200 800 restore 10;")
    c.text(10, 10, "What the parent patch saved for this panel: %d numbers - the format %d \\, the "
                   "accurate switch \\, then the glide time \\, each of the 31 levels and the "
                   "make-up gain as three (see [pd encode]) \\, then the analyzer's switch \\, "
                   "its input switch and the curve switch. A glide outside 0 to %d ms or a "
                   "make-up gain outside %d to %d dB is clipped \\; a field that is not what the "
                   "panel writes takes its default (switch on \\, glide %d ms \\, level 0 dB \\, "
                   "make-up 0 dB \\, analyzer and curve off) \\; each with a console line. Another count or format is not "
                   "restored at all: a console line \\, and the creation arguments stay in force."
                   ", f 150" % (SAVED_COUNT, SAVE_FORMAT, GLIDE_LONGEST, MAKEUP_LOW, MAKEUP_HIGH,
                                NEW_PANEL_GLIDE))
    inlet = c.obj(10, 70, "inlet")
    upgrade = c.sub(100, 70, "upgrade", upgrader())
    c.connect(inlet, 0, upgrade, 0)
    t = c.obj(10, 100, "t a a a a a a a a a a", (upgrade, 0))
    holders = []
    for k in range(8):  # the whole list, for each field's own splits
        holder = c.obj(200 + 230 * k, 300, "list")
        c.connect(t, 9 - k, holder, 1)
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
    t_fields = c.obj(10, 250, "t b b b b b b b b b", (by_format, 0))
    yes = c.msg(10, 770, "1", (t_fields, 0))
    c.connect(yes, 0, has_saved, 0)
    for k, holder in enumerate(holders):
        c.connect(t_fields, 8 - k, holder, 0)

    # the accurate switch, on by default; the analyzer's two, off
    switch_field(c, 200, holders[0], 1, "accurate", "accurate switch", 1)
    switch_field(c, 1590, holders[4], ANALYZER_AT, "rta", "analyzer switch", 0)
    switch_field(c, 1820, holders[5], ANALYZER_AT + 1, "rta-input", "analyzer input switch", 0)
    switch_field(c, 2050, holders[6], CURVE_AT, "curve", "curve switch", 0)
    # the presets and the A/B switch's settings
    from presets import restore_slots
    restore_slots(c, 2280, 325, holders[7])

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
    after = c.obj(x, 300, "list split %d" % MAKEUP_AT)
    tail = c.obj(x, 325, "list split 3", (after, 1))
    bad_makeup = c.msg(x - 280, 350, ("saved make-up gain is not what the panel writes: "
                                     "restored as 0 dB") + LINE_WIDTH)
    makeup_in, makeup = field(c, x, 375, "restore-makeup", 0, bad_makeup)
    makeup_line = c.msg(x - 280, 690, ("saved make-up gain \\$1 dB is outside %d to %d dB: restored as "
                                "\\$2 dB" % (MAKEUP_LOW, MAKEUP_HIGH)) + LINE_WIDTH)
    makeup_clip = clipped(c, x, 630, (makeup, 0), MAKEUP_LOW, MAKEUP_HIGH, makeup_line)
    saved_makeup = c.obj(x, 740, "v \\$0-saved-makeup")
    c.connect(holders[3], 0, after, 0)
    c.connect(tail, 0, makeup_in, 0)
    c.printed(bad_makeup)
    c.printed(makeup_line)
    c.connect(makeup_clip, 0, saved_makeup, 0)
    return c


def state():
    """[pd state]: the settings written when the parent patch is saved, and
    checked when it is opened ([pd restore])."""
    c = Canvas("#N canvas 100 80 720 460 state 10;")
    c.text(10, 10, "[savestate] writes the format %d \\, the accurate switch \\, the glide "
                   "time \\, the 31 levels \\, the make-up gain \\, the analyzer's two switches "
                   "and the curve switch into the parent patch when it is saved (each number but the format and the switch as three that Pd writes "
                   "exactly: see [pd encode]) \\, and gives them back when it is opened ([pd "
                   "restore])., f 110" % SAVE_FORMAT)
    vy = 70
    state_ = c.obj(10, vy, "savestate")
    check = c.sub(10, vy + 30, "restore", restore())
    c.connect(state_, 0, check, 0)
    t_save = c.obj(200, vy, "t b b b b b")
    # the head: format, switch, glide
    t_head = c.obj(460, vy + 25, "t b b")
    glide_now = c.obj(460, vy + 50, "v \\$0-glide")
    switch_now = c.obj(560, vy + 50, "v \\$0-accurate")
    encode_glide = c.sub(460, vy + 75, "encode", encoder())
    with_switch = c.obj(460, vy + 100, "list prepend")
    format_ = c.obj(460, vy + 125, "list prepend %d" % SAVE_FORMAT)
    saving = c.obj(200, vy + 325, "list store")
    c.connect(state_, 1, t_save, 0)
    c.connect(t_save, 4, t_head, 0)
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
    c.connect(t_save, 3, start, 0)
    c.connect(index, 0, which, 0)
    c.connect(which, 0, read_level, 0)
    c.connect(which, 1, makeup_next, 0)
    c.connect(makeup_next, 0, read_makeup, 0)
    c.connect(read_level, 0, encode, 0)
    c.connect(read_makeup, 0, encode, 0)
    c.connect(encode, 0, append, 0)
    c.connect(append, 0, saving, 0)
    # last the analyzer's switches and the curve switch
    t_tail = c.obj(460, vy + 200, "t b b b", (t_save, 2))
    curve = c.obj(660, vy + 225, "v \\$0-curve-enabled", (t_tail, 2))
    rta_input = c.obj(560, vy + 225, "v \\$0-rta-input-enabled", (t_tail, 1))
    rta = c.obj(460, vy + 225, "v \\$0-rta-enabled", (t_tail, 0))
    both = c.obj(460, vy + 250, "pack f f f", (rta, 0), (rta_input, 0, 1), (curve, 0, 2))
    append_both = c.msg(460, vy + 275, "append \\$1 \\$2 \\$3", (both, 0))
    c.connect(append_both, 0, saving, 0)
    # then the slots
    from presets import save_slots
    save_slots(c, 700, vy + 25, (t_save, 1), saving)
    c.connect(t_save, 0, saving, 0)
    c.connect(saving, 0, state_, 0)
    return c
