#!/usr/bin/env python3
"""Writes coefficients.txt: the band-pass coefficients of every band at every
standard sample rate, as exact hexadecimal doubles, computed here in Python
independently of the C++ design code.

Re-approve (only after a deliberate change to the band design):
    python3 tests/golden/make_coefficients.py > tests/golden/coefficients.txt
and say in the commit message why the coefficients changed.
"""
import math
import struct


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


RATES = [8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000]

centres = []
f = f32(20.0)
for i in range(31):
    centres.append(f)
    f = f32(f * f32(1.2599211))

k = f32(1.0 / 3.0) * 0.34657359027997264
print("# rate band b0 b1 b2 a1 a2 (hexadecimal doubles); centres at or above")
print("# half the rate are silent (all zero)")
for rate in RATES:
    sr = float(f32(rate))
    for i, fc in enumerate(centres):
        if 2.0 * fc >= sr:
            coeffs = [0.0] * 5
        else:
            w0 = fc * 6.283185307179586 / sr
            s = math.sin(w0)
            c = math.cos(w0)
            alpha = s * math.sinh(w0 * k / s)
            d = f32(1.0 + alpha)
            coeffs = [alpha / d, 0.0 / d, -alpha / d, (c * -2.0) / d, (1.0 - alpha) / d]
        print(rate, i, " ".join(v.hex() for v in coeffs))
