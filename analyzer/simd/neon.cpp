// The analyzer's NEON row: two lanes a vector (simd/lanes_neon.h), on every
// AArch64 processor.
#include "simd/lanes_neon.h"

#include "block_lanes.h"

void marblit_rta_zeros_neon(const double *x, int count, int sections, double *u) {
    BandLanes<Neon>::Zeros(x, count, sections, u);
}

// The design, runs and decays come in as const, so one channel's filter state and powers in `ch`
// are what this call updates.
void marblit_rta_bands_neon(const marblit_rta_design &d, const marblit_rta_run *runs, int count,
                            const double *decay, marblit_rta_channel &ch) {
    BandLanes<Neon>::Bands(d, runs, count, decay, ch);
}

// `phase` is passed on by reference, so a stage's place between outputs carries over to its next
// call.
int marblit_rta_decimate_neon(const double *taps, int &phase, const double *in, int count,
                              double *out, double *scratch) {
    return BandLanes<Neon>::Decimate(taps, phase, in, count, out, scratch);
}
