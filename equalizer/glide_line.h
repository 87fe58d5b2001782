// The glide line: how every change that glides moves, the gains of the
// plain bank (glide.h), accurate mode's coefficients and the fade between
// the two modes (accurate/accurate.h). One line, one order of operations,
// so that every block routine, scalar or vector, gives the same bits.
//
// A line starts at a block boundary from the value `from` it has at that
// moment toward `target`, over `length` samples, a whole number (0: a step).
// At the k-th sample after its start (k = 1, 2, ...) its value is
//   slope = (target - from) / length           once, at the start
//   v(k)  = from + slope * k                   while k < length
//   v(k)  = target                             from k = length on
// in double precision, each operation rounded on its own (no fused
// multiply-add). Its clock is `position`, the samples played before the
// coming block: at sample j of a block (j = 0, 1, ...) k = position + (j + 1).
// Whole numbers, exact in double far beyond any glide (2^53 samples). The
// line is a closed form, not a running sum: no error builds up; v(k) is
// within about 2 units in the last place (of the larger of from and
// target) of the exact line, and the last sample is the target exactly,
// from which the line is at rest again (length 0).
#ifndef MARBLIT_GLIDE_LINE_H
#define MARBLIT_GLIDE_LINE_H

#include <cmath>

// A line's length in samples for a glide time in ms at a sample rate:
// floor(ms * rate / 1000 + 0.5), 0 before there is a rate.
static inline double marblit_line_length(float ms, float rate) {
    if (!(rate > 0.0f))
        return 0.0;
    return std::floor(double(ms) * double(rate) / 1000.0 + 0.5);
}

// The line's slope, once at its start.
static inline double marblit_line_slope(double from, double target, double length) {
    return (target - from) / length;
}

// The scalar lane operations, for marblit_line_point on plain doubles.
struct marblit_scalar_ops {
    static double Add(double a, double b) { return a + b; }
    static double Mul(double a, double b) { return a * b; }
};

// from + slope * k, on doubles or on any lane set's vectors (L::Add, L::Mul).
template <class Ops, class V> static inline V marblit_line_point(V from, V slope, V k) {
    return Ops::Add(from, Ops::Mul(slope, k));
}

// v(k): on the line while k < length, then the target.
static inline double marblit_line_at(double from, double slope, double length, double k,
                                     double target) {
    return k < length ? marblit_line_point<marblit_scalar_ops>(from, slope, k) : target;
}

// The clock moved on by a block of n samples; false once the line has
// reached its target (the caller puts it at rest), true while it goes on.
static inline bool marblit_line_advance(double &position, double length, int n) {
    position = position + double(n);
    return position < length;
}

#endif // MARBLIT_GLIDE_LINE_H
