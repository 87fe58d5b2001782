// The vector block routine on SSE2, two bands per vector (Lanes128, in
// filter_bank_lanes_x86.h): the baseline of every x86-64 processor.
#include "filter_bank_lanes_x86.h"

#include "filter_bank_lanes.h"
#include "section_fit_lanes.h"
#include "sections_lanes.h"

// Instantiates the lane templates from the included headers with Lanes128 and exposes them as
// plain functions for blocks, sections and the fit's solve. Each function only forwards its
// arguments, so a change in the arithmetic belongs in the templates.
void marblit_kernel_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                         t_sample *out, int n) {
    LaneKernel<Lanes128, Lanes128>::Run<false>(x, state, in, out, n);
}

void marblit_glide_sse2(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                        int n) {
    // The same kernel as above; the true is a template argument, so gliding is chosen at compile
    // time, not tested per sample.
    LaneKernel<Lanes128, Lanes128>::Run<true>(x, state, in, out, n);
}

void marblit_sections_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                           t_sample *out, int n) {
    SectionLanes<Lanes128>::Rest(x, state, in, out, n);
}

void marblit_sections_glide_sse2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                 t_sample *out, int n) {
    SectionLanes<Lanes128>::Glide(x, state, in, out, n);
}

void marblit_fit_solve_sse2(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<Lanes128>::Solve(basis, scratch);
}
