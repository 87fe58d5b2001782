// Level changes that glide: each band's gain moves from where it is to its
// new value along the glide line (glide_line.h), one line per band, over
// the glide time.
//
// A glide of band i starts at a block boundary (where the host delivers
// messages) from the gain the band has at that moment toward its new gain
// (the record's gains[i], in double), over the glide time in ms at the
// sample rate of the last DSP start (0: the change is a step, the block
// routines' own at-rest path). A change during a glide starts a new glide
// from the gain of the last sample played. The glides move on in perform,
// once per block for all channels (each channel's routine reads the same
// position).
#ifndef MARBLIT_GLIDE_H
#define MARBLIT_GLIDE_H

#include "glide_line.h"
#include "marblit.h"

// The longest glide time a message may set, ms: a minute.
constexpr float kLongestGlide = 60000.0f;

// Band i's gain at the glide's sample k (glide_line.h); target is
// double(gains[i]).
static inline double marblit_glide_gain(const marblit_glides &glide, int i, double k,
                                        double target) {
    return marblit_line_at(glide.from[i], glide.slope[i], glide.length[i], k, target);
}

// Sets the gains a change of levels made: each band whose gain is new glides
// there from where it is, or steps (glide time 0, no sample rate yet: no DSP
// start so far, or `step`). A band whose gain is what it was keeps its
// course.
void marblit_glide_to(t_marblit *x, const float *gains, bool step = false);

// The length in samples of a glide that starts now (marblit_line_length at
// the record's glide time and rate), 0 before the first DSP start.
double marblit_glide_length(const t_marblit *x);
// The length in samples of the glide time in force when the levels last
// changed: accurate mode's refit, which comes once the logical time is over,
// glides with it, not with a glide time set after the change.
double marblit_change_length(const t_marblit *x);

// The glides' position moved on by one block of n samples, in perform; the
// bands that reached their target are at rest again.
void marblit_glide_advance(t_marblit *x, int n);

#endif // MARBLIT_GLIDE_H
