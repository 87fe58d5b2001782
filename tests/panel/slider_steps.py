#!/usr/bin/env python3
"""Every slider of the panel can be set to exactly 0 dB and to every whole
dB of its range with the mouse: Pd's vertical slider gives, at its pixel k
(0 at the bottom), min + k * 0.01 * 100 * (max - min) / (height - 1) in
double (values within 1e-10 of 0 made 0), then the float it sends. So the
steps a drag or a click can reach are those, and this checks that 0 and
each whole dB are among them.
    slider_steps.py PANEL.pd"""
import struct
import sys


def as_float(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def steps(height, low, high):
    k_step = (high - low) / float(height - 1)
    out = set()
    for k in range(height):
        v = float(k * 100) * 0.01 * k_step + low
        out.add(as_float(0.0 if -1e-10 < v < 1e-10 else v))
    return out


def main():
    faults, sliders = [], 0
    for line in open(sys.argv[1], encoding="utf-8"):
        words = line.rstrip(";\n").split()
        if len(words) > 8 and words[:2] == ["#X", "obj"] and words[4] == "vsl":
            sliders += 1
            height, low, high = int(words[6]), float(words[7]), float(words[8])
            reachable = steps(height, low, high)
            missing = [d for d in range(int(low), int(high) + 1) if as_float(d) not in reachable]
            if missing:
                faults.append("slider %s: %d px over %g..%g dB cannot be set to %s dB"
                              % (words[10], height, low, high, missing[:5]))
    if sliders != 31:
        faults.append("%d sliders, not 31" % sliders)
    for fault in faults:
        print("FAIL: " + fault)
    if not faults:
        print("every slider reaches 0 and every whole dB of its range")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
