#!/usr/bin/env python3
"""Checks that nothing in a Pd patch lies over anything else, as Pd draws it.

  check_layout.py [--cords | --cords-top] PATCH...

In every canvas of each patch (subpatches and graphs too): no two boxes
(objects, messages, comments, number boxes, subpatch boxes, graphs, GUI
objects and their labels) overlap or run off the right edge of their window,
and with --cords no connection passes
through a box it does not connect (--cords-top: in the patch's own canvas,
not in its subpatches). A canvas of a background colour (a [cnv]
larger than a label's dot) is meant to lie under things and is not counted.
Box sizes follow Pd's own text layout (panel/pd_layout.py). Prints each fault and
exits 1 on any.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "panel"))
from pd_layout import font_cell, text_size  # noqa: E402

IOWIDTH = 7


def statements(text):
    """The patch's statements (';'-terminated, '\\;' kept), without the ';'."""
    out, cur, i = [], [], 0
    while i < len(text):
        ch = text[i]
        if ch == "\\" and i + 1 < len(text):
            cur.append(text[i:i + 2])
            i += 2
            continue
        if ch == ";":
            out.append("".join(cur).strip())
            cur = []
        else:
            cur.append(ch)
        i += 1
    return [s for s in out if s]


class Box:
    def __init__(self, kind, x, y, w, h, text, index=None, outlets=None, inlets=None):
        self.kind, self.x, self.y, self.w, self.h = kind, x, y, w, h
        self.text, self.index, self.outlets, self.inlets = text, index, outlets, inlets

    def overlaps(self, other):
        return (self.x < other.x + other.w and other.x < self.x + self.w and
                self.y < other.y + other.h and other.y < self.y + self.h)

    def __repr__(self):
        return "%s at %d %d (%dx%d) '%s'" % (self.kind, self.x, self.y, self.w, self.h,
                                              self.text[:50].replace("\n", " "))


def text_box(kind, x, y, atoms, font, index, comment=False):
    w, h = text_size(atoms, font, comment)
    b = Box(kind, x, y, w, h, " ".join(atoms), index)
    b.atoms = atoms
    return b


# Outlet and inlet counts of the classes the project's patches use; a
# connection from or to anything else is drawn from or to the box's left edge
# only when it is the first.
def io_counts(cls, args):
    n = len(args)
    table = {
        "t": (n, 1), "trigger": (n, 1), "route": (n + 1, 2 if n == 1 else 1),
        "sel": (n + 1, 2 if n == 1 else 1), "select": (n + 1, 2 if n == 1 else 1),
        "moses": (2, 2), "list": (1, 2), "unpack": (n, 1), "pack": (1, n),
        "spigot": (1, 2), "f": (1, 2), "float": (1, 2), "i": (1, 2), "int": (1, 2),
        "v": (1, 1), "value": (1, 1), "s": (0, 1 if n else 2), "send": (0, 1 if n else 2),
        "r": (1, 0), "receive": (1, 0), "loadbang": (1, 1), "print": (0, 1),
        "metro": (1, 2), "delay": (1, 2), "del": (1, 2), "until": (1, 2),
        "+": (1, 2), "-": (1, 2), "*": (1, 2), "/": (1, 2), "!=": (1, 2), "==": (1, 2),
        "clip": (1, 3), "makefilename": (1, 1), "tabread": (1, 2), "tabwrite": (0, 2),
        "bang": (1, 1), "b": (1, 1), "inlet": (1, 0), "outlet": (0, 1), "inlet~": (2, 0),
        "outlet~": (0, 1), "noise~": (1, 1), "osc~": (1, 2), "*~": (1, 2), "+~": (1, 2),
        "dac~": (0, max(n, 2)), "snapshot~": (1, 1), "sig~": (1, 1), "lop~": (1, 2),
        "line~": (1, 2), "vline~": (1, 3), "marblit~": (1, 1), "marblit-ui~": (2, 1),
        "switch~": (0, 1), "block~": (0, 1), "tabreceive~": (1, 1), "tabsend~": (0, 1),
        "rfft~": (2, 1), "samplerate~": (1, 1), "powtodb": (1, 1), "exp": (1, 1),
        "tabread4": (1, 2), "pdcontrol": (1, 1), "savestate": (2, 1), "tabwrite~": (0, 1),
        "tabplay~": (2, 1), "soundfiler": (2, 1), "snake~": (n and 1 or 1, 1),
        "array": (1, 1), "declare": (0, 0), "env~": (1, 1), "dbtorms": (1, 1),
        "mtof": (1, 1), "mtof~": (1, 1), "line": (1, 3), "swap": (2, 2),
    }
    if cls == "expr":
        outs = " ".join(args).count("\\;") + 1
        ins = max([int(m) for m in re.findall(r"\$[fis](\d+)", " ".join(args))] or [1])
        return outs, ins
    if cls in ("list",) and args:
        sub = args[0]
        return {"split": (3, 2), "append": (1, 2), "prepend": (1, 2), "trim": (1, 1),
                "length": (1, 1), "store": (2, 2), "fromsymbol": (1, 1),
                "tosymbol": (1, 1)}.get(sub, (1, 2))
    if cls == "array" and args:
        return {"define": (1, 1), "get": (1, 3), "set": (0, 3), "max": (2, 3),
                "size": (1, 2)}.get(args[0], (1, 1))
    return table.get(cls)


def iemgui(cls, x, y, a, font):
    """A GUI object's box and its label's box (or None)."""
    def label_box(text, dx, dy, size):
        if text in ("empty", "-", ""):
            return None
        fw, fh = font_cell(size)
        text = re.sub(r"\\(.)", r"\1", text)
        return Box("label", x + dx, y + dy - fh // 2, len(text) * fw, fh, text)
    try:
        if cls == "bng":
            s = int(a[0])
            return Box(cls, x, y, s, s, cls), label_box(a[6], int(a[7]), int(a[8]), int(a[10]))
        if cls == "tgl":
            s = int(a[0])
            return Box(cls, x, y, s, s, cls), label_box(a[4], int(a[5]), int(a[6]), int(a[8]))
        if cls in ("vsl", "hsl"):
            w, h = int(a[0]), int(a[1])
            body = Box(cls, x, y, w, h, cls)
            return body, label_box(a[8], int(a[9]), int(a[10]), int(a[12]))
        if cls == "cnv":
            w, h = int(a[1]), int(a[2])
            label = label_box(a[5], int(a[6]), int(a[7]), int(a[9]))
            body = Box("background", x, y, w, h, cls) if w > 2 or h > 2 else None
            return body, label
        if cls in ("hradio", "vradio"):
            size, cells = int(a[0]), int(a[3])
            w, h = (size * cells, size) if cls == "hradio" else (size, size * cells)
            return Box(cls, x, y, w, h, cls), label_box(a[6], int(a[7]), int(a[8]), int(a[10]))
        if cls == "nbx":
            digits, h = int(a[0]), int(a[1])
            fw, _ = font_cell(int(a[12]) if len(a) > 12 else font)
            return Box(cls, x, y, digits * fw + h // 2 + 4, h, cls), label_box(
                a[8], int(a[9]), int(a[10]), int(a[12]))
    except (IndexError, ValueError):
        return None
    return None


def abstraction_size(path, name):
    """The size a graph-on-parent abstraction NAME (with or without its
    library's folder) shows, looked for beside the patch and in patches/;
    None for anything else."""
    here = os.path.dirname(os.path.abspath(path))
    shipped = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "patches")
    for folder in (here, shipped):
        candidate = os.path.join(folder, name.split("/")[-1] + ".pd")
        if os.path.isfile(candidate):
            for st in reversed(statements(open(candidate, encoding="utf-8").read())):
                atoms = st.split()
                if atoms[:2] == ["#X", "coords"] and len(atoms) > 8 and atoms[8] != "0":
                    return int(float(atoms[6])), int(float(atoms[7]))
                if atoms[:2] == ["#X", "coords"]:
                    return None
            return None
    return None


class Canvas:
    def __init__(self, name, font):
        self.name, self.font = name, font
        self.boxes, self.labels, self.backgrounds, self.cords = [], [], [], []
        self.count = 0


def parse(path):
    text = open(path, encoding="utf-8").read()
    canvases, stack = [], []
    for st in statements(text):
        atoms = st.split()
        if not atoms:
            continue
        head = atoms[:2]
        if head == ["#N", "canvas"]:
            font = int(atoms[-1]) if atoms[-1].isdigit() and len(atoms) == 7 else (
                stack[-1].font if stack else 10)
            name = atoms[6] if len(atoms) > 7 else (stack and "subpatch" or path)
            c = Canvas("%s > %s" % (stack[-1].name, name) if stack else path, font)
            c.window = int(atoms[4])  # the window's width
            stack.append(c)
            canvases.append(c)
            continue
        if not stack:
            continue
        c = stack[-1]
        if head == ["#X", "restore"]:
            inner = stack.pop()
            inner.io = io_of(inner)
            c = stack[-1]
            x, y = int(float(atoms[2])), int(float(atoms[3]))
            kind = atoms[4] if len(atoms) > 4 else ""
            if kind == "graph":
                w, h = inner.graph_size if hasattr(inner, "graph_size") else (200, 140)
                c.boxes.append(Box("graph", x, y, w, h, "graph", c.count))
            elif hasattr(inner, "graph_size") and inner.gop:
                w, h = inner.graph_size
                c.boxes.append(Box("subpatch", x, y, w, h, " ".join(atoms[4:]), c.count,
                                   *inner.io))
            else:
                b = text_box("subpatch", x, y, atoms[4:], c.font, c.count)
                b.outlets, b.inlets = inner.io
                c.boxes.append(b)
            c.count += 1
            continue
        if head == ["#X", "coords"]:
            c.graph_size = (int(float(atoms[6])), int(float(atoms[7])))
            c.gop = len(atoms) > 8 and atoms[8] != "0"
            continue
        if head == ["#X", "connect"]:
            c.cords.append(tuple(int(v) for v in atoms[2:6]))
            continue
        if head[0] == "#A" or head in (["#X", "array"], ["#X", "f"]):
            last = c.boxes[-1] if c.boxes else None
            if head == ["#X", "f"] and last is not None and hasattr(last, "atoms"):
                width = text_box(last.kind, last.x, last.y, last.atoms + [",", "f", atoms[2]],
                                 c.font, last.index)
                last.w, last.h = width.w, width.h
            continue
        if head[0] != "#X" or len(atoms) < 4:
            continue
        x, y = int(float(atoms[2])), int(float(atoms[3]))
        kind, rest = atoms[1], atoms[4:]
        if kind in ("obj", "msg", "text"):
            if kind == "obj" and rest and rest[0] in ("bng", "tgl", "vsl", "hsl", "cnv", "nbx",
                                                      "hradio", "vradio"):
                got = iemgui(rest[0], x, y, rest[1:], c.font)
                body, label = got if got else (None, None)
                if body is not None:
                    if body.kind == "background":
                        c.backgrounds.append(body)
                    else:
                        body.index = c.count
                        c.boxes.append(body)
                if label is not None:
                    c.labels.append(label)
                c.count += 1
                continue
            b = text_box(kind, x, y, rest, c.font, c.count, comment=(kind == "text"))
            b.atoms = rest
            shown = kind == "obj" and rest and abstraction_size(path, rest[0])
            if shown:  # an abstraction that shows its own canvas (graph on parent)
                b.w, b.h = shown
            if kind == "obj" and rest:
                counts = io_counts(rest[0], rest[1:])
                if counts:
                    b.outlets, b.inlets = counts
            elif kind == "msg":
                b.outlets, b.inlets = 1, 1
            c.boxes.append(b)
            c.count += 1
            continue
        if kind in ("floatatom", "symbolatom", "listbox"):
            width = int(rest[0]) or 5
            size = int(rest[7]) if len(rest) > 7 and rest[7].isdigit() and int(rest[7]) else c.font
            fw, fh = font_cell(size)
            b = Box(kind, x, y, width * fw + 4, fh + 5, kind, c.count, 1, 1)
            c.boxes.append(b)
            label = rest[4] if len(rest) > 4 else "-"
            if label not in ("-", "empty"):
                side = int(rest[3]) if len(rest) > 3 else 0
                lw = len(label) * fw
                lx = {0: x - lw - 3, 1: x + b.w + 2, 2: x, 3: x}.get(side, x)
                ly = {2: y - fh - 2, 3: y + b.h + 2}.get(side, y)
                c.labels.append(Box("label", lx, ly, lw, fh, label))
            c.count += 1
            continue
        c.count += 1
    return canvases


def io_of(canvas):
    ins = sum(1 for b in canvas.boxes if b and b.text.split(" ")[0] in ("inlet", "inlet~"))
    outs = sum(1 for b in canvas.boxes if b and b.text.split(" ")[0] in ("outlet", "outlet~"))
    return outs, ins


def segment_hits(x1, y1, x2, y2, b):
    """Whether the segment crosses the inside of box b (shrunk by 1 px)."""
    left, right, top, bottom = b.x + 1, b.x + b.w - 1, b.y + 1, b.y + b.h - 1
    t0, t1 = 0.0, 1.0
    dx, dy = x2 - x1, y2 - y1
    for p, q in ((-dx, x1 - left), (dx, right - x1), (-dy, y1 - top), (dy, bottom - y1)):
        if p == 0:
            if q < 0:
                return False
        else:
            t = q / p
            if p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
            if t0 > t1:
                return False
    return True


def check(path, cords):
    faults = []
    canvases = parse(path)
    for number, c in enumerate(canvases):
        boxes = [b for b in c.boxes if b is not None]
        shapes = boxes + c.labels
        if not getattr(c, "gop", False):
            for a in shapes:
                if a.x + a.w > c.window:
                    faults.append("%s: %r runs off the window's right edge (%d px)" %
                                  (c.name, a, c.window))
        for i, a in enumerate(shapes):
            for b in shapes[i + 1:]:
                # graphs laid exactly over one another draw their arrays in
                # one frame (as the panel's analyzer behind its curve)
                layered = a.kind == b.kind == "graph" and (a.x, a.y, a.w, a.h) == (b.x, b.y, b.w, b.h)
                if a.overlaps(b) and not layered:
                    faults.append("%s: %r overlaps %r" % (c.name, a, b))
        if not cords or (cords == "top" and number > 0):
            continue
        by_index = {b.index: b for b in boxes if b.index is not None}
        for src, outlet, dst, inlet in c.cords:
            a, b = by_index.get(src), by_index.get(dst)
            if a is None or b is None or a.outlets is None or b.inlets is None:
                continue
            x1 = a.x + (a.w - IOWIDTH) * outlet // max(a.outlets - 1, 1) + IOWIDTH // 2
            x2 = b.x + (b.w - IOWIDTH) * inlet // max(b.inlets - 1, 1) + IOWIDTH // 2
            y1, y2 = a.y + a.h, b.y
            for other in shapes:
                if other is a or other is b:
                    continue
                if segment_hits(x1, y1, x2, y2, other):
                    faults.append("%s: the cord %d %d %d %d passes through %r" %
                                  (c.name, src, outlet, dst, inlet, other))
    return faults


def main():
    args = sys.argv[1:]
    cords = "all" if "--cords" in args else "top" if "--cords-top" in args else None
    paths = [a for a in args if not a.startswith("--cords")]
    faults = []
    for path in paths:
        faults += check(path, cords)
    for f in faults:
        print(f)
    if faults:
        print("%d places where something lies over something else" % len(faults))
        return 1
    print("nothing lies over anything else in %s" % " ".join(paths))
    return 0


if __name__ == "__main__":
    sys.exit(main())
