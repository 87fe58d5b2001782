"""The size of a text box as Pd draws it, for the patches this project
writes (scripts/make_panel.py) and for the check that nothing in a patch lies
over anything else (tests/layout/check_layout.py).

Pd's own layout (g_rtext.c): a line wraps at 60 characters, or at the box's
width ", f N"; a box has 2 px margins left and right, 3 above and 2 below; an
empty object box is at least 3 characters wide. The character cell of Pd's
fonts at zoom 1 is that of its font table (s_main.c), font 10: 6 x 13 px, the
size Debian's Pd draws its default font at.
"""
import re

FONTS = {8: (5, 11), 10: (6, 13), 12: (7, 16), 16: (10, 19), 24: (14, 29), 36: (22, 44)}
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
    `atoms` (as written in the file, ", f N" as the last three)."""
    width = None
    if len(atoms) >= 3 and atoms[-3] == "\\," and atoms[-2] == "f" and atoms[-1].isdigit():
        width = int(atoms[-1])
        atoms = atoms[:-3]
    fw, fh = font_cell(font)
    lines = wrap(shown(atoms), width or DEFAULT_WIDTH)
    columns = width if width else max(max(len(line) for line in lines), 1 if comment else 3)
    return columns * fw + 4, len(lines) * fh + 5
