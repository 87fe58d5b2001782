// Accurate mode's structure and its fit: a parallel equalizer of fixed
// poles whose feed-forward coefficients are fitted to the levels.
//
// Structure. Three poles per sounding band, at its centre f and at
// f 2^(-1/9), f 2^(1/9), each a resonator a sixth of an octave wide (the
// band design's formula with that width), plus a direct path d:
//   H(z) = d + sum over sections q of (b0_q + b1_q z^-1) / (1 + a1_q z^-1 + a2_q z^-2)
// run as each section's all-pole recursion s = x - a1 s1 - a2 s2 with its
// numerator applied to that state: the state never depends on b0, b1 or d,
// so a refit or a glide of them never disturbs a recursion. A pole at or
// above kTopPole of the sample rate is left out with the bands above half
// the sample rate.
//
// The fit, each step a fixed count of IEEE operations in a fixed order (the
// logarithm, exponential, sine and cosine from exact_math.h):
//  1. Targets in dB relative to the highest level, no more than kFitRange
//     below it: a centre takes its band's level, the midpoint between two
//     sounding neighbours their mean. These 61 knots define the target
//     curve, linear in dB against log frequency between two knots (it never
//     leaves the range of its two knots) and constant beyond the ends.
//  2. The grid: every knot (weight 1), the point halfway between each two
//     knots, and four a sixth of an octave apart below the lowest knot and
//     above the highest (as far as kTopGrid of the sample rate), these at
//     weight kBetweenWeight.
//  3. The target's phase is the minimum phase of that curve, got from the
//     curve's slope through the discrete Hilbert kernel (integrated once
//     per sample rate, so the phase is a fixed linear map of the knots).
//  4. One weighted least-squares solve for the complex response at the grid,
//     each grid point's row weighted by its weight over the target's
//     magnitude (the error counts relative to the target). The unknowns are
//     d and each section's residues at its two poles: the section
//     (b0 + b1 z^-1) / ((1 - p z^-1)(1 - conj(p) z^-1)) is
//     r / (1 - p z^-1) + conj(r) / (1 - conj(p) z^-1), so b0 = 2 Re r and
//     b1 = -2 Re(r conj(p)). In these columns the normal matrix has a
//     displacement structure, and its Cholesky factor comes from a generator
//     of two columns (section_fit_lanes.h) at a few products per element,
//     without forming the matrix.
// What depends on the sample rate alone (the poles, the grid's responses,
// the curve's and the phase's maps) is computed once per rate and shared
// by every object at that rate.
//
// Levels that are all the same give d = their gain and every b 0 exactly:
// a flat equalizer is the identity. Levels far beyond what the poles can
// follow (a 40 dB zigzag) still give finite coefficients, the least-squares
// best the poles reach; a level more than kFitRange below the highest is
// fitted as kFitRange below it.
#ifndef MARBLIT_SECTION_FIT_H
#define MARBLIT_SECTION_FIT_H

#include "marblit.h"

constexpr int kPolesPerBand = 3;
constexpr int kSectionCount = kBandCount * kPolesPerBand;
// The fit's knots: a centre per band and a midpoint between neighbours.
constexpr int kKnotCount = 2 * kBandCount - 1;
// Unknowns: d, then a residue per pole (see marblit_basis), and room for
// the last vector of them.
constexpr int kUnknownLimit = 1 + 2 * kSectionCount + 1;
// Grid points: the knots, one between each two, four below and above.
constexpr int kGridLimit = kKnotCount + (kKnotCount - 1) + 8;
constexpr int kRowLimit = 2 * kGridLimit; // real and imaginary part of each

// How far below the highest level the fit follows the levels (dB).
constexpr double kFitRange = 60.0;
// The weight of a grid point that is not a knot.
constexpr double kBetweenWeight = 0.3;
// Poles and grid points stop below these fractions of the sample rate.
constexpr double kTopPole = 0.48;
constexpr double kTopGrid = 0.49;

// The refit's scratch: one per basis, held by one refit at a time (a host
// with several instances may run them on several threads).
struct marblit_fit_scratch {
    double knot[kKnotCount];
    double row_weight[kGridLimit], target[kRowLimit];
    double sigma; // the squared row weights summed over the grid (its conjugate half doubles it)
    double x_re[kUnknownLimit], x_im[kUnknownLimit]; // the generator's two columns
    double y_re[kUnknownLimit], y_im[kUnknownLimit];
    double rhs_re[kUnknownLimit], rhs_im[kUnknownLimit]; // then the forward substitution's z
    // Row k: column k of the Cholesky factor, from element k on.
    double lower_re[kUnknownLimit][kUnknownLimit], lower_im[kUnknownLimit][kUnknownLimit];
    double solution_re[kUnknownLimit], solution_im[kUnknownLimit];
};

// What the fit needs at one sample rate, shared by the objects at it.
struct marblit_basis {
    float rate;                                  // the sample rate it is for
    int users;                                   // objects holding it
    int sections;                                // sounding sections, in order of frequency
    int unknowns;                                // 1 + 2 sections
    int knots;                                   // sounding knots
    int grid;                                    // grid points
    int knot_band[kKnotCount][2];                // a knot's two bands (the same band for a centre)
    double a1[kSectionLanes], a2[kSectionLanes]; // the poles (padding: 0)
    double weight[kGridLimit];                   // each grid point's weight
    double curve[kGridLimit][kKnotCount];        // grid dB from knot dB
    double phase[kGridLimit][kKnotCount];        // grid minimum phase (rad) from knot dB
    // The unknowns: 0 is d, 1 + q and 1 + sections + q the residues of
    // section q at its pole p and at conj(p); a column's pole (0 for d), and
    // the column of the conjugate pole.
    double pole_re[kUnknownLimit], pole_im[kUnknownLimit];
    int partner[kUnknownLimit];
    // The columns at the grid points: 1 / (1 - pole z^-1), grid point k's in
    // row k (its conjugate point's are the partner columns' conjugates).
    double response_re[kGridLimit][kUnknownLimit], response_im[kGridLimit][kUnknownLimit];
    // 1 / (1 - pole_k conj(pole_i)) in row k, from element k on.
    double reciprocal_re[kUnknownLimit][kUnknownLimit], reciprocal_im[kUnknownLimit][kUnknownLimit];
    marblit_fit_scratch scratch;
    char scratch_held; // set while a refit uses the scratch (see marblit_fit_sections)
};

// The fitted coefficients: d, and b0, b1 per section (padding lanes 0).
struct marblit_coefficients {
    double d;
    double b0[kSectionLanes], b1[kSectionLanes];
};

// The basis of that rate, shared: made (or found) and counted as used. The
// sounding bands are those with positive b0 in the record. Null when the
// memory cannot be had.
marblit_basis *marblit_basis_acquire(const t_marblit *x);
// One object less uses it; the last releases it.
void marblit_basis_release(marblit_basis *basis);

// The weighted least-squares solve of a refit (section_fit_lanes.h), one
// per row of the routine table; every one gives the same bits.
using marblit_fit_solver = void (*)(const marblit_basis &, marblit_fit_scratch &);
void marblit_fit_solve_reference(const marblit_basis &basis, marblit_fit_scratch &scratch);

// The coefficients that follow `levels` (dB, one per band), by `solve`. A
// refit on another thread with the same basis waits for this one (one
// refit, tens of microseconds); the bases' cache is held the same way by
// acquire and release. Nothing else waits: the block routines never touch
// either.
void marblit_fit_sections(marblit_basis &basis, const float *levels, marblit_fit_solver solve,
                          marblit_coefficients &out);

#endif // MARBLIT_SECTION_FIT_H
