// The analyzer's AVX2 row: four lanes a vector (simd/lanes_avx2.h). This
// file alone is compiled for AVX2 (without FMA); it runs only where the
// processor reports AVX2.
#include "simd/lanes_avx2.h"

#include "block_lanes.h"

void marblit_rta_group_avx2(const marblit_rta_design &d, int k, int lanes, const double *weighting,
                            bool leq, marblit_rta_channel &ch, const double *x, int count) {
    BandLanes<Avx2>::Group(d, k, lanes, weighting, leq, ch, x, count);
}

int marblit_rta_decimate_avx2(const double *taps, int &phase, const double *in, int count,
                              double *out, double *scratch) {
    return BandLanes<Avx2>::Decimate(taps, phase, in, count, out, scratch);
}
