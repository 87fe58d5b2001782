// The analyzer's AVX2 row: four lanes a vector (simd/lanes_avx2.h). This
// file alone is compiled for AVX2 (without FMA); it runs only where the
// processor reports AVX2.
#include "simd/lanes_avx2.h"

#include "block_lanes.h"

void marblit_rta_zeros_avx2(const double *x, int count, int sections, double *u) {
    BandLanes<Avx2>::Zeros(x, count, sections, u);
}

void marblit_rta_bands_avx2(const marblit_rta_design &d, const marblit_rta_run *runs, int count,
                            const double *decay, marblit_rta_channel &ch) {
    BandLanes<Avx2>::Bands(d, runs, count, decay, ch);
}

int marblit_rta_decimate_avx2(const double *taps, int &phase, const double *in, int count,
                              double *out, double *scratch) {
    return BandLanes<Avx2>::Decimate(taps, phase, in, count, out, scratch);
}
