"""The panel's constants: the bands and their labels, the ranges the object
and the boxes take, the layout in pixels, and the saved format."""

LABELS = ["20", "25", "31.5", "40", "50", "63", "80", "100", "125", "160", "200", "250", "315",
          "400", "500", "630", "800", "1k", "1.25k", "1.6k", "2k", "2.5k", "3.15k", "4k", "5k",
          "6.3k", "8k", "10k", "12.5k", "16k", "20k"]
BANDS = 31
REFUSED_FROM = "770.636841"  # the smallest float level the object refuses
MAKEUP_LOW, MAKEUP_HIGH = -60, 24
GLIDE_LONGEST = 60000  # ms, the longest glide the object takes
NEW_PANEL_GLIDE = 20  # ms: a new panel's level changes glide
BOX_LOW, BOX_HIGH = -100, 40  # what a level box takes (typed or dragged)
# Layout of what the parent shows, in pixels.
WIDTH, HEIGHT = 594, 301
SLIDER_X0, SLIDER_DX, SLIDER_W = 12, 18, 14
# A slider gives min + (max - min) k / (height - 1) at its pixel k: 97
# pixels over -24..+24 dB make steps of exactly 0.5 dB, 0 and every whole
# dB among them (at 110 pixels 0 lay between two steps).
SLIDER_Y, SLIDER_H = 48, 97
NUMBER_Y = SLIDER_Y + SLIDER_H + 8
CURVE_Y, CURVE_H = NUMBER_Y + 42, 64
CURVE_W = SLIDER_DX * (BANDS - 1) + SLIDER_W
BACK, FRONT, TEXT = "#dcdcdc", "#000000", "#202020"
LOGIC_Y = HEIGHT + 60  # the logic lies below what the parent shows
WINDOW_MOST = 1000  # px: the widest window a canvas of the panel opens
LINE_WIDTH = ", f 36"  # the width of a console line's message box, in characters
# The saved settings: Pd writes numbers with 6 significant digits, which
# loses bits of most levels (a slider's among them). So each number is saved
# as three that it writes exactly: v = (high * 65536 + low) * 2^exponent, the
# significand split in two whole numbers below 65536 (exact in float, and so
# is every step of the encoding and decoding). Magnitudes below 1e-9 are
# saved as 0: their gain (and a make-up factor) is exactly that of 0.
# Format 4 (this version): 4, the accurate switch (0 or 1), then the glide
# time, the 31 levels and the make-up gain as three numbers each, then the
# analyzer's switch, its input switch and the curve switch (0 or 1). Format
# 3 had none of these three: it reopens with them off (as it opened then). Format 2 had no glide time,
# format 1 (the first version) no accurate switch either: they reopen with
# changes as steps (glide 0) and format 1 with accurate mode off, as they
# sounded.
# Then each slot's flag (filled or not: the 8 presets, then A and B), the
# A/B switch (0: A), and each slot's 31 levels as three numbers each.
SAVE_FORMAT = 4
PRESETS = 8
SLOTS = PRESETS + 2  # the presets, then the A/B switch's two settings
SAVED_COUNT = 2 + 3 * (1 + BANDS + 1) + 3 + SLOTS + 1 + 3 * BANDS * SLOTS
FIRST_LEVEL = 5  # where the levels' triples start
MAKEUP_AT = FIRST_LEVEL + 3 * BANDS  # where the make-up gain's triple starts
ANALYZER_AT = MAKEUP_AT + 3  # the analyzer's switch, then its input switch
CURVE_AT = ANALYZER_AT + 2  # the curve switch
SLOTS_AT = CURVE_AT + 1  # the slots' flags, the A/B switch, then their levels
# The analyzer's display: band levels in dB relative to a full-scale sine,
# on the curve's scale (48 dB high), its top 0 dB; what lies below is drawn
# at the bottom, inside the frame.
ANALYZER_TOP, ANALYZER_BOTTOM = 0, -48
ANALYZER_FLOOR = -47.8
