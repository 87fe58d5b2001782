"""[pd requests]: requests validated, accepted ones committed to the object,
the curve, the sliders and the outlet."""
from settings import BANDS, GLIDE_LONGEST
from canvas import Canvas
from parts import counter
from validate import validator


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
    t_load = c.obj(200, ry + 25, "t a a", (loading, 0))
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
