"""What the panel's curve and the help patch's curves share: one
measurement of an impulse response, read at the curve's points.

- analysis(): the recording (131072 samples, then zeros) as one 524288-point
  spectrum, run once by a bang to its switch~ (sent to $0-fft);
- point_loop(): the 301 points from 20 Hz to 20480 Hz, logarithmically,
  each as its index and its position among the spectrum's bins;
- point_db(): a point read from the spectrum as a complex number (its real
  and imaginary parts interpolated) and made its power in dB: no power is
  interpolated, which could go below zero next to a sharp peak."""
from canvas import Canvas

# Samples of impulse response recorded: accurate mode's narrowest
# resonators (a sixteenth of an octave at 20 Hz) ring for seconds, and
# 131072 samples (2.7 s at 48 kHz) leave their tail 64 dB down.
RECORDED = 131072
SPECTRUM = 524288  # points of the zero-padded spectrum
POINTS = 301
POINT_STEP = "0.0231049"  # ln(1024) / 300: a point every 1/30 octave


def analysis(suffix="", header_tail="10"):
    """[pd analysis]: $0-response<suffix> into $0-re<suffix> and
    $0-im<suffix>."""
    a = Canvas("#N canvas 100 100 560 280 analysis %s;" % header_tail, tidy_from=10**9)
    sw = a.obj(10, 10, "switch~ %d" % SPECTRUM)
    a.obj(10, 40, "r \\$0-fft")
    a.connect(1, 0, sw, 0)  # the receive (object 1) into the switch~
    rec = a.obj(10, 80, "tabreceive~ \\$0-response%s" % suffix)
    fft = a.obj(10, 110, "rfft~", (rec, 0))
    a.obj(10, 150, "tabsend~ \\$0-re%s" % suffix, (fft, 0))
    a.obj(200, 150, "tabsend~ \\$0-im%s" % suffix, (fft, 1))
    a.text(10, 190, "once a measurement (a bang to switch~): the spectrum of the %d samples "
                    "of impulse response recorded \\, padded with zeros to %d (bins %.2f Hz "
                    "apart at 48 kHz), f 60" % (RECORDED, SPECTRUM, 48000.0 / SPECTRUM))
    return a


def point_loop(c, x, y):
    """The counter over the points: bang `points` after setting `zero` and
    `rate`; `index` (a [t f f]) gives each point's index at its right outlet
    before `bins` (its position among the spectrum's bins) leaves."""
    points = c.msg(x, y, str(POINTS))
    zero = c.msg(x + 50, y, "0")
    rate = c.obj(x + 100, y, "samplerate~")
    until = c.obj(x, y + 30, "until", (points, 0))
    f = c.obj(x, y + 55, "f", (until, 0))
    plus = c.obj(x + 40, y + 55, "+ 1", (f, 0))
    c.connect(plus, 0, f, 1)
    c.connect(zero, 0, f, 1)
    index = c.obj(x, y + 80, "t f f", (f, 0))
    step = c.obj(x, y + 110, "* " + POINT_STEP, (index, 0))
    exp = c.obj(x, y + 135, "exp", (step, 0))
    bin_ = c.obj(x, y + 160, "* %d" % (20 * SPECTRUM), (exp, 0))
    bins = c.obj(x, y + 185, "/", (bin_, 0))
    c.connect(rate, 0, bins, 1)
    return points, zero, rate, index, bins


def point_db(c, x, y, suffix=""):
    """A point's bin position in at `entry`, its power in dB out of `db`."""
    entry = c.obj(x, y, "t f f")
    re = c.obj(x, y + 30, "tabread4 \\$0-re%s" % suffix)
    im = c.obj(x + 190, y + 30, "tabread4 \\$0-im%s" % suffix)
    c.connect(entry, 1, im, 0)
    c.connect(entry, 0, re, 0)
    db = c.obj(x, y + 60, "expr 10 * log10(max($f1 * $f1 + $f2 * $f2 \\, 1e-20))", (re, 0))
    c.connect(im, 0, db, 1)
    return entry, db
