// The analyzer's wasm SIMD row: two lanes a vector (simd/lanes_wasm.h), in
// the web build's module for engines with WebAssembly SIMD.
#include "simd/lanes_wasm.h"

#include "block_lanes.h"

void marblit_rta_zeros_wasm_simd(const double *x, int count, int sections, double *u) {
    BandLanes<WasmSimd>::Zeros(x, count, sections, u);
}

void marblit_rta_bands_wasm_simd(const marblit_rta_design &d, const marblit_rta_run *runs,
                                 int count, const double *decay, marblit_rta_channel &ch) {
    BandLanes<WasmSimd>::Bands(d, runs, count, decay, ch);
}

int marblit_rta_decimate_wasm_simd(const double *taps, int &phase, const double *in, int count,
                                   double *out, double *scratch) {
    return BandLanes<WasmSimd>::Decimate(taps, phase, in, count, out, scratch);
}
