// Level changes that glide: a band's gain moves from where it is to its new
// value along a straight line, sample by sample, over the glide time.
//
// A glide of band i starts at a block boundary (where the host delivers
// messages) from the gain `from` the band has at that moment, toward its new
// gain `target` (the record's gains[i], in double), over `length` samples:
// the glide time in ms at the sample rate of the last DSP start, rounded to
// a whole number,
//   length = floor(ms * rate / 1000 + 0.5)
// (0: the change is a step, the block routines' own at-rest path). At the
// k-th sample after the start (k = 1, 2, ...) the band's gain is
//   slope = (target - from) / length           once, at the start
//   g(k)  = from + slope * k                   while k < length
//   g(k)  = target                             from k = length on
// in double precision, each operation rounded on its own (no fused
// multiply-add). At sample j of a block (j = 0, 1, ...), k = position +
// (j + 1), position being the glide's samples played before the block:
// whole numbers, exact in double far beyond any glide (2^53 samples).
// The line is a closed form, not a running sum: no error builds up; g(k)
// is within about 2 units in the last place (of the larger of the two
// gains) of the exact line, and the last sample is the target exactly,
// from which the band is at rest again (length 0).
//
// A change during a glide starts a new glide from g(position), the gain of
// the last sample played. The glide moves on in perform, once per block for
// all channels (each channel's routine reads the same position).
#ifndef MARBLIT_GLIDE_H
#define MARBLIT_GLIDE_H

#include "marblit.h"

// The longest glide time a message may set, ms: a minute.
constexpr float kLongestGlide = 60000.0f;

// g(k) of band i (above); target is double(gains[i]).
static inline double marblit_glide_gain(const marblit_glides &glide, int i, double k,
                                        double target) {
    return k < glide.length[i] ? glide.from[i] + glide.slope[i] * k : target;
}

// Sets the gains a change of levels made: each band whose gain is new glides
// there from where it is, or steps (glide time 0, no sample rate yet: no DSP
// start so far, or `step`). A band whose gain is what it was keeps its
// course.
void marblit_glide_to(t_marblit *x, const float *gains, bool step = false);

// The length in samples of a glide that starts now (above), 0 before the
// first DSP start.
double marblit_glide_length(const t_marblit *x);

// The glides' position moved on by one block of n samples, in perform; the
// bands that reached their target are at rest again.
void marblit_glides_advance(t_marblit *x, int n);

#endif // MARBLIT_GLIDE_H
