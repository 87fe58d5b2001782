"""The size of a text box as Pd draws it, for the patches this project
writes (panel/make_panel.py) and for the check that nothing in a patch lies
over anything else (tests/layout/check_layout.py).

Pd's own layout (g_rtext.c): a line wraps at 60 characters, or at the box's
width ", f N"; a box has 2 px margins left and right, 3 above and 2 below; an
empty object box is at least 3 characters wide. The character cell of Pd's
fonts at zoom 1 is that of its font table (s_main.c), font 10: 6 x 13 px, the
size Debian's Pd draws its default font at.
"""
import re

FONTS = {8: (5, 11), 10: (6, 13), 12: (7, 15), 16: (10, 19), 24: (14, 29), 36: (22, 44)}
DEFAULT_WIDTH = 60  # characters a line of a box holds unless ", f N" says otherwise


def font_cell(size):
    """(width, height) in px of a character of Pd's font `size`."""
    return FONTS[min(FONTS, key=lambda s: abs(s - size))]


def shown(atoms):
    """What Pd shows of a box's atoms: escapes undone, a ';' ending a line."""
    text = " ".join(atoms)
    text = re.sub(r"\\(.)", r"\1", text)
    return re.sub(r" ?; ?", ";\n", text)


def wrap(text, limit):
    """Pd's line breaking: lines of at most `limit` characters, broken at the
    last space, or hard where there is none."""
    lines = []
    for paragraph in text.split("\n"):
        while len(paragraph) > limit:
            cut = paragraph.rfind(" ", 0, limit + 1)
            if cut <= 0:
                lines.append(paragraph[:limit])
                paragraph = paragraph[limit:]
            else:
                lines.append(paragraph[:cut])
                paragraph = paragraph[cut + 1:]
        lines.append(paragraph)
    return lines


def text_size(atoms, font, comment=False):
    """(width, height) in px of an object, message or comment box holding
    `atoms` (as written in the file, with ", f N" at the end where the
    box has a width)."""
    width = None
    # the width is written as an unescaped comma, "f" and the number, the
    # comma alone or after the text's last word ("word., f 60")
    if (len(atoms) >= 3 and atoms[-2] == "f" and atoms[-1].isdigit() and
            atoms[-3].endswith(",") and not atoms[-3].endswith("\\,")):
        width = int(atoms[-1])
        atoms = atoms[:-3] + ([atoms[-3][:-1]] if atoms[-3] != "," else [])
    fw, fh = font_cell(font)
    lines = wrap(shown(atoms), width or DEFAULT_WIDTH)
    columns = width if width else max(max(len(line) for line in lines), 1 if comment else 3)
    return columns * fw + 4, len(lines) * fh + 5


# A box line of a canvas: kind, x, y, text.
BOX_LINE = re.compile(r"^#X (obj|msg|text|restore) (-?\d+) (-?\d+) (.*);$")
BOX_GAP = 4  # px kept between boxes


def tidy(lines, font, tidy_from=0, width=None):
    """Moves the boxes of one canvas's `lines` (its own, one a line) from y
    `tidy_from` down, where they would lie over one placed before them (in
    the order of their y, then x), down until none does; graphs and GUI
    objects stay where they are. With a `width` (px), the boxes' x are first
    scaled down as far as it takes for every box to end 20 px before it.
    Returns the lines."""
    lines = list(lines)
    boxes = []
    for k, line in enumerate(lines):
        m = BOX_LINE.match(line)
        if m and int(m.group(3)) >= tidy_from and not line.endswith(" graph;"):
            w, h = text_size(m.group(4).split(" "), font, comment=m.group(1) == "text")
            boxes.append([int(m.group(3)), int(m.group(2)), w, h, k, m.group(1), m.group(4)])
    if width:
        factor = min([1.0] + [(width - 20 - b[2]) / b[1] for b in boxes
                              if b[1] > 0 and b[1] + b[2] > width - 20])
        for b in boxes:
            b[1] = int(b[1] * factor)
    placed = []
    for box in sorted(boxes, key=lambda b: (b[0], b[1])):
        y, x, w, h = box[0], box[1], box[2], box[3]
        while True:
            below = [p[0] + p[3] + BOX_GAP for p in placed
                     if x < p[1] + p[2] + BOX_GAP and p[1] < x + w + BOX_GAP and
                     y < p[0] + p[3] + BOX_GAP and p[0] < y + h + BOX_GAP]
            if not below:
                break
            y = max(below)
        box[0] = y
        placed.append(box)
        lines[box[4]] = "#X %s %d %d %s;" % (box[5], x, y, box[6])
    return lines


def extent(lines, font):
    """(right, bottom) in px of the boxes among a canvas's `lines`."""
    right = bottom = 0
    for line in lines:
        m = BOX_LINE.match(line)
        if m and not line.endswith(" graph;"):
            w, h = text_size(m.group(4).split(" "), font, comment=m.group(1) == "text")
            right = max(right, int(m.group(2)) + w)
            bottom = max(bottom, int(m.group(3)) + h)
    return right, bottom
