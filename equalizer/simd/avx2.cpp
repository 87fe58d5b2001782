// The routine table's AVX2 row: the plain bank's two block routines,
// accurate mode's two and the refit's solve, four doubles per vector. This
// file alone is compiled for AVX2 (without FMA); it runs only where the
// processor reports AVX2, as chosen at DSP start.
#include "simd/lanes_avx2.h"
#include "simd/lanes_x86.h"

#include "plain/bank_lanes.h"
#include "accurate/fit_lanes.h"
#include "accurate/resonators_lanes.h"

void marblit_plain_rest_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                             t_sample *out, int n) {
    LaneKernel<Avx2, Lanes128>::Run<false>(x, state, in, out, n);
}

void marblit_plain_glide_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                              t_sample *out, int n) {
    LaneKernel<Avx2, Lanes128>::Run<true>(x, state, in, out, n);
}

void marblit_accurate_rest_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                t_sample *out, int n) {
    ResonatorLanes<Avx2>::Rest(x, state, in, out, n);
}

void marblit_accurate_glide_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                 t_sample *out, int n) {
    ResonatorLanes<Avx2>::Glide(x, state, in, out, n);
}

void marblit_fit_solve_avx2(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<Avx2>::Solve(basis, scratch);
}
