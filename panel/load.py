"""[pd load]: at load, the saved settings or the creation arguments."""
from settings import NEW_PANEL_GLIDE
from canvas import Canvas
from parts import saved_or_new


def load():
    """[pd load]: on loadbang, the saved settings if [pd restore] kept any,
    else the creation arguments: the accurate switch first (so that it
    reaches the object before the levels), then the levels and the make-up
    gain, then the glide time (so that the levels do not glide in), then
    the analyzer's switches and the curve switch, last every control
    shown."""
    c = Canvas("#N canvas 100 80 1000 420 load 10;")
    c.text(10, 10, "At load: the accurate switch (as saved \\, or on for a new panel) \\, the "
                   "levels (as saved \\, or the creation arguments) and the make-up gain \\, "
                   "then the glide time (as saved \\, or %d ms for a new panel) \\, and last "
                   "every control shown., f 110" % NEW_PANEL_GLIDE)
    ly = 60
    loadbang = c.obj(10, ly, "loadbang")
    t_load = c.obj(10, ly + 25, "t b b b b", (loadbang, 0))
    # the accurate switch, first
    saved_or_new(c, 600, ly + 50, (t_load, 3), "saved-accurate", 1, "accurate")
    # the levels: as saved (source 2), or the creation arguments (source 1)
    has_saved = c.obj(10, ly + 50, "v \\$0-has-saved")
    sel = c.obj(10, ly + 75, "sel 1")
    c.connect(t_load, 2, has_saved, 0)
    c.connect(has_saved, 0, sel, 0)
    t_saved = c.obj(10, ly + 100, "t b b", (sel, 0))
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
    # the analyzer's switches and the curve switch: as saved, or off
    for k, name in enumerate(("rta-input", "rta", "curve")):
        has = c.obj(600 + 150 * k, ly + 175, "v \\$0-has-saved", (t_load, 0))
        sel_saved = c.obj(600 + 150 * k, ly + 200, "sel 1", (has, 0))
        saved = c.obj(600 + 150 * k, ly + 225, "v \\$0-saved-" + name, (sel_saved, 0))
        off = c.msg(680 + 150 * k, ly + 225, "0", (sel_saved, 1))
        c.obj(600 + 150 * k, ly + 250, "s \\$0-%s-set" % name, (saved, 0), (off, 0))
    # last, every slider and box at its level, whatever came before
    show_all = c.obj(10, ly + 325, "s \\$0-show", (t_load, 0))
    return c
