"""Small patterns the subpatches share: loops, checks, flags and clips."""
from settings import BANDS, REFUSED_FROM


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
    below = c.obj(x, y + 25, "moses " + REFUSED_FROM, (route, 0))
    c.connect(below, 0, *good)
    c.connect(below, 1, *bad)
    c.connect(route, 1, *bad)
    return route


def flag(c, x, y, name):
    """A [value] flag with messages that clear and set it: returns (clear, set)."""
    clear = c.msg(x, y, "0")
    set_ = c.msg(x + 30, y, "1")
    value = c.obj(x, y + 25, "v \\$0-" + name, (clear, 0), (set_, 0))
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
