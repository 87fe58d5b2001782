// The analyzer's SSE2 row: two lanes a vector (Lanes128, simd/lanes_x86.h),
// the baseline of every x86-64 processor.
#include "simd/lanes_x86.h"

#include "block_lanes.h"

void marblit_rta_zeros_sse2(const double *x, int count, int sections, double *u) {
    BandLanes<Lanes128>::Zeros(x, count, sections, u);
}

void marblit_rta_bands_sse2(const marblit_rta_design &d, const marblit_rta_run *runs, int count,
                            const double *decay, marblit_rta_channel &ch) {
    BandLanes<Lanes128>::Bands(d, runs, count, decay, ch);
}

int marblit_rta_decimate_sse2(const double *taps, int &phase, const double *in, int count,
                              double *out, double *scratch) {
    return BandLanes<Lanes128>::Decimate(taps, phase, in, count, out, scratch);
}
