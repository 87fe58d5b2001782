// Accurate mode's reference block routine (sections.h).
#include "sections.h"

namespace {

// Each section runs over a whole chunk before the next starts, since only its own s1 and s2 carry
// from sample to sample. The terms gather in a.partial, and a second loop forms the outputs.
// a.position is read but not advanced here.
template <bool kGlide>
void SectionBlock(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                  int n) {
    marblit_accurate &a = *x->sections;
    const marblit_coefficients &t = a.target;
    for (int start = 0; start < n; start += kChunkLength) {
        const int count = marblit_begin_chunk(a, in, start, n);
        for (int q = 0; q < kSectionLanes; ++q) {
            const double a1 = a.a1[q], a2 = a.a2[q];
            double s1 = state.s1[q], s2 = state.s2[q];
            for (int j = 0; j < count; ++j) {
                double b0 = t.b0[q], b1 = t.b1[q];
                if (kGlide) {
                    // k counts from 1: with position 0 and length 4, samples 0 to 2 lie on the
                    // line and sample 3 already takes the targets.
                    const double k = a.position + double(start + j + 1);
                    if (k < a.length) {
                        b0 = a.from.b0[q] + a.slope.b0[q] * k;
                        b1 = a.from.b1[q] + a.slope.b1[q] * k;
                    }
                }
                // Keep this grouping: another order rounds differently and breaks bit equality
                // with the vector routines.
                const double s = (a.inputs[j] - a1 * s1) - a2 * s2;
                a.partial[4 * j + q % 4] = a.partial[4 * j + q % 4] + (b0 * s + b1 * s1);
                // s1 must still be the previous value here and in the term above.
                s2 = s1;
                s1 = s;
            }
            state.s1[q] = s1;
            state.s2[q] = s2;
        }
        for (int j = 0; j < count; ++j) {
            double d = t.d;
            if (kGlide) {
                const double k = a.position + double(start + j + 1);
                if (k < a.length)
                    d = a.from.d + a.slope.d * k;
            }
            const double *p = a.partial + 4 * j;
            // Written only after the chunk's input was copied to a.inputs, so out may overwrite
            // in.
            out[start + j] =
                static_cast<t_sample>(((p[0] + p[1]) + (p[2] + p[3])) + d * a.inputs[j]);
        }
    }
    // Flushed once per block, not per chunk, because an earlier flush could change later samples'
    // bits.
    for (int q = 0; q < kSectionLanes; ++q) {
        state.s1[q] = marblit_flushed(state.s1[q]);
        state.s2[q] = marblit_flushed(state.s2[q]);
    }
}

} // namespace

void marblit_sections_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                t_sample *out, int n) {
    SectionBlock<false>(x, state, in, out, n);
}

void marblit_sections_glide_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                      t_sample *out, int n) {
    SectionBlock<true>(x, state, in, out, n);
}
