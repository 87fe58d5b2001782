// The routine table's NEON row, on AArch64's Advanced SIMD: the plain
// bank's two block routines, accurate mode's two and the refit's solve, two
// doubles per vector. Every AArch64 processor has it, so this row is the one
// a DSP start picks there. The same lane set serves the two-sample band sums.
//
// Only plain multiplies and adds: the build forbids contraction, so no
// fused multiply-add (fmla) is formed from them. Conversions to float and
// back round to nearest, as the C casts of the reference routine do (the
// host leaves the processor in that mode).
#include "simd/lanes_neon.h"

#include "plain/bank_lanes.h"
#include "accurate/fit_lanes.h"
#include "accurate/resonators_lanes.h"

void marblit_plain_rest_neon(t_marblit *x, const marblit_state &state, const t_sample *in,
                             t_sample *out, int n) {
    LaneKernel<Neon, Neon>::Run<false>(x, state, in, out, n);
}

void marblit_plain_glide_neon(t_marblit *x, const marblit_state &state, const t_sample *in,
                              t_sample *out, int n) {
    LaneKernel<Neon, Neon>::Run<true>(x, state, in, out, n);
}

void marblit_accurate_rest_neon(t_marblit *x, const marblit_state &state, const t_sample *in,
                                t_sample *out, int n) {
    ResonatorLanes<Neon>::Rest(x, state, in, out, n);
}

void marblit_accurate_glide_neon(t_marblit *x, const marblit_state &state, const t_sample *in,
                                 t_sample *out, int n) {
    ResonatorLanes<Neon>::Glide(x, state, in, out, n);
}

void marblit_fit_solve_neon(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<Neon>::Solve(basis, scratch);
}
