// Accurate mode's reference block routines (resonators.h).
#include "accurate/resonators.h"

namespace {

// Filters a block chunk by chunk: the input is first copied to a.inputs, each lane then runs over
// the whole chunk adding into a.partial, and the outputs are formed last. That order is what lets
// in and out share memory. The recursion carries over between chunks through state.
template <bool kGlide>
void ResonatorBlock(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                    int n) {
    marblit_accurate &a = *x->accurate;
    const marblit_coefficients &t = a.target;
    for (int start = 0; start < n; start += kChunkLength) {
        const int count = marblit_begin_chunk(a, in, start, n);
        for (int j = 0; j < 4 * count; ++j)
            a.partial[j] = 0.0;
        for (int q = 0; q < kResonatorLanes; ++q) {
            const double a1 = a.a1[q], a2 = a.a2[q];
            double s1 = state.s1[q], s2 = state.s2[q];
            for (int j = 0; j < count; ++j) {
                double b0 = t.b0[q], b1 = t.b1[q];
                if (kGlide) {
                    // Counted from 1: with position 0, the block's first sample takes k = 1.
                    // position is only read here.
                    const double k = a.position + double(start + j + 1);
                    b0 = marblit_line_at(a.from.b0[q], a.slope.b0[q], a.length, k, b0);
                    b1 = marblit_line_at(a.from.b1[q], a.slope.b1[q], a.length, k, b1);
                }
                const double s = (a.inputs[j] - a2 * s2) - a1 * s1;
                // Four sums per sample, interleaved: lane 5 at sample 2 adds into partial[9].
                // Reordering the lanes would change the rounding.
                a.partial[4 * j + q % 4] = a.partial[4 * j + q % 4] + (b0 * s + b1 * s1);
                s2 = s1;
                s1 = s;
            }
            state.s1[q] = s1;
            state.s2[q] = s2;
        }
        for (int j = 0; j < count; ++j) {
            double d = t.d;
            if (kGlide) {
                // The same k as in the lane loop, so d moves in step with b0 and b1.
                const double k = a.position + double(start + j + 1);
                d = marblit_line_at(a.from.d, a.slope.d, a.length, k, d);
            }
            const double *p = a.partial + 4 * j;
            out[start + j] =
                static_cast<t_sample>(((p[0] + p[1]) + (p[2] + p[3])) + d * a.inputs[j]);
        }
    }
    // Once per block, not per chunk, as the vector routines do, or the bits could differ.
    for (int q = 0; q < kResonatorLanes; ++q) {
        state.s1[q] = marblit_flushed(state.s1[q]);
        state.s2[q] = marblit_flushed(state.s2[q]);
    }
}

} // namespace

void marblit_accurate_rest_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                     t_sample *out, int n) {
    ResonatorBlock<false>(x, state, in, out, n);
}

void marblit_accurate_glide_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                      t_sample *out, int n) {
    ResonatorBlock<true>(x, state, in, out, n);
}
