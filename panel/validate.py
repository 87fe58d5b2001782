"""[pd validate]: every request checked by the object's own rules."""
from settings import BANDS, GLIDE_LONGEST, REFUSED_FROM
from canvas import Canvas
from parts import counter, flag, level_check, levels_into, one_number


def path_resolver():
    """[pd path]: inlet: a file name (a message of it, or a list of one);
    outlet: the name as it is when it is absolute (it starts with / or a
    drive, such as C:), else in the folder of the patch the panel is in."""
    c = Canvas("#N canvas 140 120 560 300 path 10;")
    c.text(10, 10, "a file name: as it is when absolute (/... or C:...) \\, else in the folder "
                   "of the patch the panel is in (pdcontrol's dir 1), f 80")
    inlet = c.obj(10, 50, "inlet")
    out = c.obj(10, 270, "outlet")
    as_list = c.obj(10, 75, "list", (inlet, 0))
    t = c.obj(10, 100, "t a a", (as_list, 0))
    split = c.obj(200, 125, "file split", (t, 1))
    first = c.obj(200, 150, "list split 1", (split, 0))
    chars = c.obj(200, 175, "list fromsymbol", (first, 0))
    padded = c.obj(200, 200, "list append 0 0", (chars, 0))
    absolute = c.obj(200, 225, "expr $f1 == 47 || $f2 == 58", (padded, 0))
    keep = c.obj(200, 250, "v \\$0-path-absolute", (absolute, 0))
    hold = c.obj(10, 150, "t b a", (t, 0))
    name = c.obj(100, 175, "list", (hold, 1, 1))
    decided = c.obj(10, 175, "v \\$0-path-absolute", (hold, 0))
    by = c.obj(10, 200, "sel 1 0", (decided, 0))
    c.connect(by, 0, name, 0)
    as_is = c.obj(100, 225, "list trim", (name, 0))
    c.connect(as_is, 0, out, 0)
    relative = c.obj(10, 225, "list", (by, 1))
    c.connect(hold, 1, relative, 1)
    in_folder = c.msg(10, 245, "dir 1 \\$1", (relative, 0))
    control = c.obj(10, 250, "pdcontrol", (in_folder, 0))
    c.connect(control, 0, out, 0)
    return c


def fitter():
    """[pd fit]: inlet 0: a curve, a match, a read or a write (the message). A [marblit~]
    that never runs (its subpatch's switch~ stays off) takes the panel's
    levels, then the message (a bad one gets that object's own line, and
    its levels stay), then sends its levels to $0-fitted, which makes them
    a request of 31. Inlet 1: measured, target and matchrange, which that
    object keeps for the next match."""
    c = Canvas("#N canvas 120 100 560 260 fit 10;")
    c.text(10, 10, "The levels of a curve or a match by the object's own rules: this marblit~ "
                   "never runs (switch~ stays off) \\, takes the panel's levels \\, then the "
                   "message \\, and sends its levels back as a request (a bad one: its line "
                   "\\, and the levels stay as they were) \\; measured \\, target and "
                   "matchrange it keeps for the next match., f 80")
    inlet = c.obj(10, 70, "inlet")
    kept = c.obj(300, 70, "inlet")
    c.obj(400, 70, "switch~")
    t = c.obj(10, 95, "t b a b", (inlet, 0))
    levels = c.obj(250, 120, "array get \\$0-levels", (t, 2))
    trim = c.obj(130, 170, "list trim", (t, 1))
    kept_trim = c.obj(300, 145, "list trim", (kept, 0))
    get = c.msg(10, 170, "get \\$1-fitted")
    own = c.obj(10, 145, "f \\$0", (t, 0))
    c.connect(own, 0, get, 0)
    fit = c.obj(10, 210, "marblit~", (levels, 0), (trim, 0), (get, 0), (kept_trim, 0))
    fitted = c.obj(250, 180, "r \\$0-fitted")
    c.obj(250, 210, "s \\$0-request", (fitted, 0))
    return c


def validator():
    """[pd validate]: inlet: a request; outlet 0: the 31 new levels when it
    is accepted and changes them; outlet 1: a bang when it is refused;
    outlet 2: 0 or 1 for an accepted accurate request (one number, non-zero
    is on); outlet 3: the time of an accepted glide request (one number from
    0 to GLIDE_LONGEST ms)."""
    c = Canvas("#N canvas 60 60 1060 860 validate 10;")
    c.text(10, 10, "The object's rules: list of 31 numbers \\, list BAND LEVEL \\, reset \\, "
                   "curve \\, match or read (their levels from [pd fit] come back as a list of "
                   "31 \\; write writes a curve file there \\; "
                   "measured \\, target and matchrange are kept there \\; anything else is "
                   "refused) \\; every level a number below " + REFUSED_FROM +
                   " dB. The new levels are built in \\$0-next and compared with \\$0-levels: "
                   "only a change goes out (left). A refused request bangs the right outlet., f 150")
    inlet = c.obj(10, 60, "inlet")
    changed_out = c.obj(10, 820, "outlet")
    refused_out = c.obj(700, 820, "outlet")
    refused = c.obj(700, 790, "t b")
    c.connect(refused, 0, refused_out, 0)
    route = c.obj(10, 90, "route list reset accurate glide curve match measured target matchrange "
                          "read write preset", (inlet, 0))
    c.connect(route, 12, refused, 0)
    # preset store N, preset recall N: to [pd presets]
    preset = c.obj(400, 60, "list", (route, 11))
    c.obj(400, 85, "s \\$0-preset", (preset, 0))
    # curve and match: the levels the object's own rules give ([pd fit]),
    # then checked and committed as a list of 31; measured, target and
    # matchrange: kept by [pd fit]'s object for the next match
    curve = c.obj(860, 120, "list prepend curve", (route, 4))
    match = c.msg(990, 120, "match", (route, 5))
    # read and write a curve file: the same way (a write changes nothing)
    read_path = c.sub(620, 100, "path", path_resolver(), (route, 9))
    write_path = c.sub(740, 100, "path", path_resolver(), (route, 10))
    read = c.obj(620, 120, "list prepend read", (read_path, 0))
    write = c.obj(740, 120, "list prepend write", (write_path, 0))
    fit = c.sub(860, 150, "fit", fitter(), (curve, 0), (match, 0), (read, 0), (write, 0))
    for k, word in enumerate(("measured", "target", "matchrange")):
        kept = c.obj(860 + 110 * k, 180, "list prepend " + word, (route, 6 + k))
        c.connect(kept, 0, fit, 1)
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
    t31 = c.obj(10, 210, "t b b", (by_length, 0))
    loop31 = levels_into(c, 200, 120, store, "next", set_bad)
    c.connect(t31, 1, loop31, 0)
    verdict31 = c.obj(10, 560, "v \\$0-bad")
    sel31 = c.obj(10, 585, "sel 0")
    c.connect(t31, 0, verdict31, 0)
    c.connect(verdict31, 0, sel31, 0)
    c.connect(sel31, 0, compare, 0)
    c.connect(sel31, 1, refused, 0)

    # BAND LEVEL: the current levels with that band changed
    t2 = c.obj(500, 210, "t b b", (by_length, 1))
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
    t_copy = c.obj(500, 470, "t b b b", (sel2, 0))
    get_levels = c.obj(700, 500, "array get \\$0-levels")
    set_next = c.obj(700, 525, "array set \\$0-next")
    c.connect(t_copy, 2, get_levels, 0)
    c.connect(get_levels, 0, set_next, 0)
    read_band = c.obj(600, 500, "v \\$0-band")
    read_level = c.obj(500, 525, "v \\$0-level")
    write = c.obj(500, 560, "tabwrite \\$0-next")
    t_write = c.obj(500, 500, "t b b", (t_copy, 1))
    c.connect(t_write, 1, read_band, 0)
    c.connect(read_band, 0, write, 1)
    c.connect(t_write, 0, read_level, 0)
    c.connect(read_level, 0, write, 0)
    c.connect(t_copy, 0, compare, 0)

    # compare: any band that differs sends $0-next on
    t_cmp = c.obj(10, 670, "t b b b", (compare, 0))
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
