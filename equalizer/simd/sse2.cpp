// The routine table's SSE2 row: the plain bank's two block routines,
// accurate mode's two and the refit's solve, over the 128-bit lane set
// (Lanes128, simd/lanes_x86.h), two doubles per vector: the baseline of
// every x86-64 processor.
#include "simd/lanes_x86.h"

#include "plain/bank_lanes.h"
#include "accurate/fit_lanes.h"
#include "accurate/resonators_lanes.h"

void marblit_plain_rest_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                             t_sample *out, int n) {
    LaneKernel<Lanes128, Lanes128>::Run<false>(x, state, in, out, n);
}

void marblit_plain_glide_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                              t_sample *out, int n) {
    LaneKernel<Lanes128, Lanes128>::Run<true>(x, state, in, out, n);
}

void marblit_accurate_rest_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                t_sample *out, int n) {
    ResonatorLanes<Lanes128>::Rest(x, state, in, out, n);
}

void marblit_accurate_glide_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                 t_sample *out, int n) {
    ResonatorLanes<Lanes128>::Glide(x, state, in, out, n);
}

void marblit_fit_solve_sse2(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<Lanes128>::Solve(basis, scratch);
}
