// The analyzer's NEON row: two lanes a vector (simd/lanes_neon.h), on every
// AArch64 processor.
#include "simd/lanes_neon.h"

#include "block_lanes.h"

void marblit_rta_group_neon(const marblit_rta_design &d, int k, int lanes, const double *weighting,
                            bool leq, marblit_rta_channel &ch, const double *x, int count) {
    BandLanes<Neon>::Group(d, k, lanes, weighting, leq, ch, x, count);
}

int marblit_rta_decimate_neon(const double *taps, int &phase, const double *in, int count,
                              double *out, double *scratch) {
    return BandLanes<Neon>::Decimate(taps, phase, in, count, out, scratch);
}
