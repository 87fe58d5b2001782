"""One canvas of the panel and the way objects are created and connected on it."""
import pd_layout
from settings import WINDOW_MOST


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

    def obj(self, x, y, text, *sources):
        """An object box at x, y, created and connected in one step: each
        source (box, outlet) or (box, outlet, inlet) feeds it, inlet 0 unless
        given, connected in the order given."""
        return self.fed(self.add("#X obj %d %d %s;" % (x, y, text)), sources)

    def msg(self, x, y, text, *sources):
        """A message box, created and connected as obj."""
        return self.fed(self.add("#X msg %d %d %s;" % (x, y, text)), sources)

    def fed(self, box, sources):
        for source in sources:
            self.connect(source[0], source[1], box, source[2] if len(source) > 2 else 0)
        return box

    def text(self, x, y, text):
        return self.add("#X text %d %d %s;" % (x, y, text))

    def sub(self, x, y, name, canvas, *sources):
        """A subpatch box, created and connected as obj."""
        self.lines.append(canvas.render())
        return self.fed(self.add("#X restore %d %d pd %s;" % (x, y, name)), sources)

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
