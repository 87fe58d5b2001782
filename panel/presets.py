"""[pd presets]: eight preset slots and the A/B switch's two settings, kept
in $0-slots (a slot's 31 levels after another's: the presets 1 to 8, then A
and B) with $0-filled (1: the slot holds a setting); and what [pd state]
and [pd restore] do with them."""
from settings import BANDS, BACK, FRONT, LINE_WIDTH, PRESETS, SLOTS, SLOTS_AT, TEXT
from canvas import Canvas
from parts import counter

A, B = PRESETS, PRESETS + 1  # the A/B switch's slots


def presets_controls(c, y):
    """The presets' row: a cell a slot (a click recalls it, or stores into
    it while store is on) and the A/B switch."""
    c.obj(12, y + 6, "cnv 1 1 1 empty empty presets 0 0 0 8 %s %s 0" % (BACK, TEXT))
    c.obj(56, y, "hradio 12 1 0 %d \\$0-preset-click \\$0-preset-set empty 0 -8 0 8 #fcfcfc "
                 "%s %s 0" % (PRESETS, FRONT, TEXT))
    c.obj(160, y, "tgl 12 0 \\$0-store-on \\$0-store-set store 15 6 0 8 #fcfcfc %s %s 0 1"
          % (FRONT, TEXT))
    c.obj(220, y, "tgl 12 0 \\$0-ab-on \\$0-ab-set B 15 6 0 8 #fcfcfc %s %s 0 1" % (FRONT, TEXT))
    c.obj(252, y + 6, "cnv 1 1 1 empty empty (off:\\ A) 0 0 0 8 %s %s 0" % (BACK, TEXT))


def slot_copy(c, x, y, name):
    """[pd NAME]: inlet: a slot; the panel's levels stored into it (and it
    marked filled)."""
    s = Canvas("#N canvas 160 140 520 300 %s 10;" % name)
    s.text(10, 10, "the panel's levels into the slot at the inlet \\, marked filled, f 60")
    inlet = s.obj(10, 50, "inlet")
    t = s.obj(10, 75, "t f b f", (inlet, 0))
    one = s.msg(200, 100, "1")
    s.connect(t, 1, one, 0)
    mark = s.obj(200, 125, "tabwrite \\$0-filled")
    s.connect(t, 2, mark, 1)
    s.connect(one, 0, mark, 0)
    offset = s.obj(10, 100, "* %d" % BANDS, (t, 0))
    t_offset = s.obj(10, 125, "t b f", (offset, 0))
    s.obj(100, 150, "v \\$0-slot-offset", (t_offset, 1))
    start, index = counter(s, 10, 150, BANDS)
    s.connect(t_offset, 0, start, 0)
    t_i = s.obj(10, 250, "t f f b", (index, 0))
    base = s.obj(200, 250, "v \\$0-slot-offset", (t_i, 2))
    at = s.obj(100, 275, "expr $f1 + $f2", (t_i, 1))
    s.connect(base, 0, at, 1)
    read = s.obj(10, 275, "tabread \\$0-levels", (t_i, 0))
    write = s.obj(10, 300, "tabwrite \\$0-slots", (read, 0))
    s.connect(at, 0, write, 1)
    return c.sub(x, y, name, s)


def slot_recall(c, x, y, name, empty):
    """[pd NAME]: inlet: a slot; its levels as a request (they glide as any
    change), or `empty` (an object) given the slot when it holds none."""
    s = Canvas("#N canvas 160 140 520 260 %s 10;" % name)
    s.text(10, 10, "the slot's levels as a request \\, or the outlet when it is empty, f 60")
    inlet = s.obj(10, 50, "inlet")
    out_empty = s.obj(300, 230, "outlet")
    t = s.obj(10, 75, "t f f", (inlet, 0))
    slot = s.obj(10, 150, "f")
    unfilled = s.obj(200, 150, "f")
    s.connect(t, 1, slot, 1)
    s.connect(t, 1, unfilled, 1)
    filled = s.obj(10, 100, "tabread \\$0-filled", (t, 0))
    by = s.obj(10, 125, "sel 0 1", (filled, 0))
    s.connect(by, 0, unfilled, 0)
    s.connect(by, 1, slot, 0)
    s.connect(unfilled, 0, out_empty, 0)
    offset = s.obj(10, 175, "* %d" % BANDS, (slot, 0))
    get = s.msg(10, 200, "\\$1 %d" % BANDS, (offset, 0))
    array = s.obj(10, 225, "array get \\$0-slots", (get, 0))
    s.obj(10, 250, "s \\$0-request", (array, 0))
    box = c.sub(x, y, name, s)
    c.connect(box, 0, empty, 0)
    return box


def presets():
    """[pd presets]: "preset store N" and "preset recall N" (N 1 to 8, from
    [pd validate]), the cells and the store switch, the A/B switch."""
    c = Canvas("#N canvas 100 80 900 560 presets 10;")
    c.text(10, 10, "preset store N \\, preset recall N (N from 1 to 8) \\, the presets' cells "
                   "(a click recalls \\, or stores while store is on) \\, and the A/B switch: "
                   "leaving a side keeps the levels there \\, coming to one recalls it (a side "
                   "never used takes the levels as they are). The slots: $0-slots \\, filled "
                   "or not: $0-filled. A recall is a request: it glides as any change., f 120")
    inlet = c.obj(10, 70, "r \\$0-preset")
    c.obj(600, 70, "array define \\$0-slots %d" % (SLOTS * BANDS))
    c.obj(600, 95, "array define \\$0-filled %d" % SLOTS)
    # preset store N / recall N: the words and a slot from 1 to 8
    t = c.obj(10, 95, "t a a", (inlet, 0))
    length = c.obj(200, 120, "list length", (t, 0))
    two = c.obj(200, 145, "sel 2", (length, 0))
    bad = c.msg(300, 195, "preset takes store or recall and a slot from 1 to %d" % PRESETS
                + LINE_WIDTH)
    c.printed(bad)
    c.connect(two, 1, bad, 0)
    hold = c.obj(10, 170, "list")
    c.connect(t, 1, hold, 1)  # the message kept first, then its length judged
    c.connect(two, 0, hold, 0)
    trimmed = c.obj(10, 195, "list trim", (hold, 0))
    word = c.obj(10, 220, "route store recall", (trimmed, 0))
    c.connect(word, 2, bad, 0)
    stores = c.obj(10, 245, "route float", (word, 0))
    recalls = c.obj(150, 245, "route float", (word, 1))
    c.connect(stores, 1, bad, 0)
    c.connect(recalls, 1, bad, 0)
    slots = []
    for k, source in enumerate((stores, recalls)):
        whole = c.obj(10 + 140 * k, 245, "expr $f1 == int($f1) && $f1 >= 1 && $f1 <= %d"
                      % PRESETS)
        t_n = c.obj(10 + 140 * k, 270, "t f f", (source, 0))
        keep = c.obj(80 + 140 * k, 295, "f")
        c.connect(t_n, 1, keep, 1)  # the slot kept first, then judged
        c.connect(t_n, 0, whole, 0)
        ok = c.obj(10 + 140 * k, 295, "sel 1 0", (whole, 0))
        c.connect(ok, 0, keep, 0)
        c.connect(ok, 1, bad, 0)
        slot = c.obj(80 + 140 * k, 320, "- 1", (keep, 0))
        slots.append(slot)
    # the cells: a click recalls, or stores (and store goes off)
    click = c.obj(400, 220, "r \\$0-preset-click")
    store_on = c.obj(500, 220, "r \\$0-store-on")
    storing = c.obj(500, 245, "v \\$0-storing", (store_on, 0))
    # (the cell kept first, then the store switch read)
    t_click = c.obj(400, 245, "t b f", (click, 0))
    read_storing = c.obj(450, 270, "v \\$0-storing", (t_click, 0))
    mode = c.obj(450, 295, "sel 1 0", (read_storing, 0))
    chosen = c.obj(400, 320, "f")
    c.connect(t_click, 1, chosen, 1)
    c.connect(mode, 0, chosen, 0)
    recall_click = c.obj(530, 320, "f")
    c.connect(t_click, 1, recall_click, 1)
    c.connect(mode, 1, recall_click, 0)
    store_off = c.msg(400, 370, "0")
    c.obj(400, 395, "s \\$0-store-set", (store_off, 0))
    t_store = c.obj(400, 345, "t b f", (chosen, 0))
    c.connect(t_store, 0, store_off, 0)
    store = slot_copy(c, 80, 360, "store")
    c.connect(slots[0], 0, store, 0)
    c.connect(t_store, 1, store, 0)
    empty = c.msg(250, 440, "preset \\$1 is empty" + LINE_WIDTH)
    c.printed(empty)
    shown = c.obj(250, 415, "+ 1")
    c.connect(shown, 0, empty, 0)
    recall = slot_recall(c, 220, 360, "recall", shown)
    c.connect(slots[1], 0, recall, 0)
    c.connect(recall_click, 0, recall, 0)
    # a cell shows the last preset stored or recalled (set: it sends nothing)
    show = c.msg(60, 470, "set \\$1", (slots[0], 0), (slots[1], 0), (t_store, 1))
    c.obj(60, 495, "s \\$0-preset-set", (show, 0))
    # A/B: the side left keeps the levels, the side come to is recalled, or
    # when never used takes the levels as they are
    ab = c.obj(700, 220, "r \\$0-ab-on")
    t_ab = c.obj(700, 245, "t f f f", (ab, 0))
    c.obj(800, 270, "v \\$0-ab-side", (t_ab, 2))
    left = c.obj(700, 270, "expr %d + 1 - $f1" % A, (t_ab, 1))
    keep_left = slot_copy(c, 700, 295, "keep")
    c.connect(left, 0, keep_left, 0)
    come = c.obj(760, 320, "+ %d" % A, (t_ab, 0))
    unused = c.obj(820, 370, "t f")
    to = slot_recall(c, 760, 345, "come", unused)
    c.connect(come, 0, to, 0)
    never = slot_copy(c, 820, 395, "first")
    c.connect(unused, 0, never, 0)
    return c


def save_slots(c, x, y, trigger, saving):
    """In [pd state], on a bang from `trigger` (object, outlet): each slot's
    flag, the A/B switch, then every slot level as three numbers, appended
    to `saving`; `encoder` makes [pd encode]."""
    from saved import encoder
    t = c.obj(x, y, "t b b b", trigger)
    flags = c.obj(x + 200, y + 25, "array get \\$0-filled", (t, 2))
    append_flags = c.obj(x + 200, y + 50, "list prepend append", (flags, 0))
    c.obj(x + 200, y + 75, "list trim", (append_flags, 0))
    c.connect(c.count - 1, 0, saving, 0)
    side = c.obj(x + 100, y + 25, "v \\$0-ab-side", (t, 1))
    append_side = c.msg(x + 100, y + 50, "append \\$1", (side, 0))
    c.connect(append_side, 0, saving, 0)
    start, index = counter(c, x, y + 100, SLOTS * BANDS)
    c.connect(t, 0, start, 0)
    read = c.obj(x, y + 200, "tabread \\$0-slots", (index, 0))
    encode = c.sub(x, y + 225, "encode", encoder(), (read, 0))
    append = c.msg(x, y + 250, "append \\$1 \\$2 \\$3", (encode, 0))
    c.connect(append, 0, saving, 0)


def restore_slots(c, x, y, holder):
    """In [pd restore], on the whole saved list from `holder` (an object):
    each slot's flag, the A/B switch and every slot level into $0-filled,
    $0-ab-side (its switch set, nothing sent) and $0-slots. A flag neither
    0 nor 1, or a slot with a level that is not what the panel writes
    (three whole numbers in the encoder's ranges, a level the object takes),
    leaves that slot empty, with a line."""
    from saved import decoder
    from parts import level_check
    c.obj(x + 300, y, "array define \\$0-slot-bad %d" % SLOTS)
    tail = c.obj(x, y, "list split %d" % SLOTS_AT, (holder, 0))
    t = c.obj(x, y + 25, "t a a b", (tail, 1))
    clear = c.msg(x + 300, y + 50, "const 0", (t, 2))
    c.obj(x + 300, y + 75, "s \\$0-slot-bad", (clear, 0))
    # the flags: 1 filled, else empty (a line when neither 0 nor 1)
    flags = c.obj(x + 150, y + 50, "list split %d" % SLOTS, (t, 1))
    c.obj(x + 150, y + 75, "array set \\$0-filled", (flags, 0))
    rest = c.obj(x, y + 50, "list split %d" % SLOTS, (t, 0))
    side = c.obj(x, y + 75, "list split 1", (rest, 1))
    on = c.obj(x, y + 100, "!= 0", (side, 0))
    c.obj(x, y + 125, "v \\$0-ab-side", (on, 0))
    show = c.msg(x + 60, y + 125, "set \\$1", (on, 0))
    c.obj(x + 60, y + 150, "s \\$0-ab-set", (show, 0))
    # the levels kept, read slot by slot, then each slot judged
    t_levels = c.obj(x + 150, y + 100, "t b b a", (side, 1))
    store = c.obj(x + 150, y + 125, "list store")
    c.connect(t_levels, 2, store, 1)
    start, index = counter(c, x + 150, y + 150, SLOTS * BANDS)
    c.connect(t_levels, 1, start, 0)
    t_i = c.obj(x + 150, y + 250, "t f f f", (index, 0))
    three = c.obj(x + 150, y + 275, "* 3", (t_i, 0))
    get = c.msg(x + 150, y + 300, "get \\$1 3", (three, 0))
    c.connect(get, 0, store, 0)
    decode = c.sub(x + 150, y + 350, "decode", decoder(), (store, 0))
    write = c.obj(x + 150, y + 425, "tabwrite \\$0-slots")
    c.connect(t_i, 2, write, 1)
    slot = c.obj(x + 300, y + 275, "div %d" % BANDS, (t_i, 1))
    keep = c.obj(x + 300, y + 300, "v \\$0-restore-slot", (slot, 0))
    bad = c.obj(x + 300, y + 400, "t b")
    read_slot = c.obj(x + 300, y + 425, "v \\$0-restore-slot", (bad, 0))
    one = c.msg(x + 300, y + 450, "1")
    mark = c.obj(x + 300, y + 475, "tabwrite \\$0-slot-bad")
    c.connect(read_slot, 0, mark, 1)
    c.connect(bad, 0, one, 0)
    c.connect(one, 0, mark, 0)
    c.connect(decode, 1, bad, 0)
    check = level_check(c, x + 150, y + 375, (write, 0), (bad, 0))
    c.connect(decode, 0, check, 0)
    # then each slot: filled only when its flag is 1 and its levels good
    start2, index2 = counter(c, x + 500, y + 125, SLOTS)
    c.connect(t_levels, 0, start2, 0)
    t_s = c.obj(x + 500, y + 225, "t f f f", (index2, 0))
    fix = c.obj(x + 500, y + 325, "tabwrite \\$0-filled")
    which = c.obj(x + 650, y + 325, "f")
    c.connect(t_s, 2, fix, 1)
    c.connect(t_s, 2, which, 1)
    spoiled = c.obj(x + 600, y + 250, "tabread \\$0-slot-bad", (t_s, 1))
    flag = c.obj(x + 500, y + 250, "tabread \\$0-filled", (t_s, 0))
    judge = c.obj(x + 500, y + 275, "expr if($f1 == 1 && $f2 == 0 \\, 1 \\, 0) \\; $f1 != 0 && "
                                  "($f1 != 1 || $f2 != 0)", (flag, 0), (spoiled, 0, 1))
    c.connect(judge, 0, fix, 0)
    said = c.obj(x + 650, y + 300, "sel 1", (judge, 1))
    c.connect(said, 0, which, 0)
    name = c.obj(x + 650, y + 350, "sel %d %d" % (PRESETS, PRESETS + 1), (which, 0))
    line_a = c.msg(x + 650, y + 400, "saved A setting is not what the panel writes: left empty"
                   + LINE_WIDTH, (name, 0))
    line_b = c.msg(x + 750, y + 400, "saved B setting is not what the panel writes: left empty"
                   + LINE_WIDTH, (name, 1))
    shown = c.obj(x + 850, y + 375, "+ 1", (name, 2))
    line_p = c.msg(x + 850, y + 400, ("saved preset \\$1 is not what the panel writes: left "
                                      "empty") + LINE_WIDTH, (shown, 0))
    for line in (line_a, line_b, line_p):
        c.printed(line)
