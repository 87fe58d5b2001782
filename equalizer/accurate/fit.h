// Accurate mode's fit: the resonators' coefficients that follow the levels,
// over the basis of the sample rate (basis.h).
//
// Each step a fixed count of IEEE operations in a fixed order:
//  1. Targets in dB relative to the highest level, no more than kFitRange
//     below it: a centre takes its band's level, the midpoint between two
//     sounding neighbours their mean.
//  2. At each grid point the target curve's level and its minimum phase,
//     from the basis's maps of the knots.
//  3. One weighted least-squares solve for the complex response at the grid,
//     each grid point's row weighted by its weight over the target's
//     magnitude (the error counts relative to the target). The unknowns are
//     d and each resonator's residues at its two poles: the resonator
//     (b0 + b1 z^-1) / ((1 - p z^-1)(1 - conj(p) z^-1)) is
//     r / (1 - p z^-1) + conj(r) / (1 - conj(p) z^-1), so b0 = 2 Re r and
//     b1 = -2 Re(r conj(p)). In these columns the normal matrix has a
//     displacement structure, and its Cholesky factor comes from a generator
//     of two columns (fit_lanes.h) at a few products per element, without
//     forming the matrix.
//
// Levels that are all the same give d = their gain and every b 0 exactly:
// a flat equalizer is the identity. Levels far beyond what the poles can
// follow (a 40 dB zigzag) still give finite coefficients, the least-squares
// best the poles reach; a level more than kFitRange below the highest is
// fitted as kFitRange below it.
#ifndef MARBLIT_ACCURATE_FIT_H
#define MARBLIT_ACCURATE_FIT_H

#include "accurate/basis.h"

// The fitted coefficients: d, and b0, b1 per resonator (padding lanes 0).
struct marblit_coefficients {
    double d;
    double b0[kResonatorLanes], b1[kResonatorLanes];
};

// The weighted least-squares solve of a refit (fit_lanes.h), one
// per row of the routine table; every one gives the same bits.
using marblit_fit_solver = void (*)(const marblit_basis &, marblit_fit_scratch &);
void marblit_fit_solve_reference(const marblit_basis &basis, marblit_fit_scratch &scratch);

// The coefficients that follow `levels` (dB, one per band), by `solve`,
// in `scratch` (which no other refit may use meanwhile: one per Pd
// instance, workspace.h). The basis is only read: refits on other threads
// with the same basis never wait for this one.
void marblit_accurate_fit(const marblit_basis &basis, marblit_fit_scratch &scratch,
                          const float *levels, marblit_fit_solver solve, marblit_coefficients &out);

#endif // MARBLIT_ACCURATE_FIT_H
