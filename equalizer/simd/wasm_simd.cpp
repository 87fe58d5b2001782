// The routine table's wasm SIMD row, on WebAssembly's 128-bit SIMD (the
// web build's module for engines that have it): the plain bank's two block
// routines, accurate mode's two and the refit's solve, two doubles per
// vector (simd/lanes_wasm.h). An engine that loads the module runs it, so
// this row is the one a DSP start picks there.
#include "simd/lanes_wasm.h"

#include "plain/bank_lanes.h"
#include "accurate/fit_lanes.h"
#include "accurate/resonators_lanes.h"

void marblit_plain_rest_wasm_simd(t_marblit *x, const marblit_state &state, const t_sample *in,
                                  t_sample *out, int n) {
    LaneKernel<WasmSimd, WasmSimd>::Run<false>(x, state, in, out, n);
}

void marblit_plain_glide_wasm_simd(t_marblit *x, const marblit_state &state, const t_sample *in,
                                   t_sample *out, int n) {
    LaneKernel<WasmSimd, WasmSimd>::Run<true>(x, state, in, out, n);
}

void marblit_accurate_rest_wasm_simd(t_marblit *x, const marblit_state &state, const t_sample *in,
                                     t_sample *out, int n) {
    ResonatorLanes<WasmSimd>::Rest(x, state, in, out, n);
}

void marblit_accurate_glide_wasm_simd(t_marblit *x, const marblit_state &state, const t_sample *in,
                                      t_sample *out, int n) {
    ResonatorLanes<WasmSimd>::Glide(x, state, in, out, n);
}

void marblit_fit_solve_wasm_simd(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<WasmSimd>::Solve(basis, scratch);
}
