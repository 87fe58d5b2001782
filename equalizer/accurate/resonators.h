// Accurate mode's block routines: the resonators of basis.h on one
// channel, in double precision, each product and sum rounded on its own.
//
// Per sample x (widened to double), for every resonator lane q = 0..95 (the
// padding lanes have every coefficient 0):
//   s    = (x - a2 s2) - a1 s1
//   term = b0 s + b1 s1
//   s2 = s1; s1 = s
// (s2's product first: it is known a sample ahead, so what each sample
// waits on from the one before is one product and one subtraction.)
// The terms are summed in four partial sums, lane q into sum q mod 4, in
// order of q; then
//   out = t_sample(((sum0 + sum1) + (sum2 + sum3)) + d x)
// During a coefficient glide (accurate.h) every b0, b1 and d at each sample
// is its value on the glide line (glide_line.h). The state is flushed at the block end as the plain
// bank's (marblit_flushed). Every vector routine gives the same bits; in and out may be the same
// memory.
#ifndef MARBLIT_ACCURATE_RESONATORS_H
#define MARBLIT_ACCURATE_RESONATORS_H

#include "accurate/accurate.h"
#include "glide_line.h"
#include "plain/bank.h"

// The reference routines, at rest and during a coefficient glide.
void marblit_accurate_rest_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                     t_sample *out, int n);
void marblit_accurate_glide_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                      t_sample *out, int n);

// The samples of a block of n, from its start, whose coefficients are on the
// glide's line (k < length); the rest are at their targets.
static inline int marblit_samples_on_line(const marblit_accurate &a, int n) {
    if (!(a.length > 0.0))
        return 0;
    const double left = a.length - a.position - 1.0; // whole numbers: j < left
    return left <= 0.0 ? 0 : left >= double(n) ? n : int(left);
}

// A chunk of the block from `start`: its input widened to double into
// a.inputs. Returns its length. (The partial sums start at zero: cleared
// by the reference, taken as zero by the vector routines' first pass.)
static inline int marblit_begin_chunk(marblit_accurate &a, const t_sample *in, int start, int n) {
    const int count = n - start < kChunkLength ? n - start : kChunkLength;
    for (int j = 0; j < count; ++j)
        a.inputs[j] = double(in[start + j]);
    return count;
}

#endif // MARBLIT_ACCURATE_RESONATORS_H
