// The analyzer's SSE2 row: two lanes a vector (Lanes128, simd/lanes_x86.h),
// the baseline of every x86-64 processor.
#include "simd/lanes_x86.h"

#include "block_lanes.h"

void marblit_rta_group_sse2(const marblit_rta_design &d, int k, int lanes, const double *weighting,
                            bool leq, marblit_rta_channel &ch, const double *x, int count) {
    BandLanes<Lanes128>::Group(d, k, lanes, weighting, leq, ch, x, count);
}

int marblit_rta_decimate_sse2(const double *taps, int &phase, const double *in, int count,
                              double *out, double *scratch) {
    return BandLanes<Lanes128>::Decimate(taps, phase, in, count, out, scratch);
}
