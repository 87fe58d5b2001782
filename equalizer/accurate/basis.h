// Accurate mode's structure, and what its fit needs at one sample rate:
// the basis, made once per rate and shared by every object at that rate.
//
// Structure. Three poles per sounding band, at its centre f and at
// f 2^(-1/9), f 2^(1/9): a resonator a sixteenth of an octave wide at the
// centre, 0.4 octave wide either side (the band design's formula with that
// width), and up to kTopPoles wide ones above the highest band, plus a
// direct path d:
//   H(z) = d + sum over resonators q of (b0_q + b1_q z^-1) / (1 + a1_q z^-1 + a2_q z^-2)
// run as each resonator's all-pole recursion s = x - a1 s1 - a2 s2 with its
// numerator applied to that state: the state never depends on b0, b1 or d,
// so a refit or a glide of them never disturbs a recursion. A pole at or
// above kTopPole of the sample rate is left out with the bands above half
// the sample rate.
//
// The basis holds what depends on the sample rate alone, each value a fixed
// count of IEEE operations in a fixed order (the logarithm, exponential,
// sine and cosine from exact_math.h):
//  - the knots: a centre per sounding band and the midpoint between two
//    sounding neighbours; the target curve is linear in dB against log
//    frequency between two knots (it never leaves the range of its two
//    knots) and constant beyond the ends;
//  - the grid: every knot (weight 1), kBetweenPoints evenly between each
//    two knots and four a sixth of an octave apart below the lowest knot
//    (weight kBetweenWeight), and from the highest knot evenly to half the
//    sample rate, at least four and at most a sixth of an octave apart
//    (weight kAboveWeight); the curve's value at each grid point from
//    the two knots around it;
//  - the minimum phase of that curve at each grid point, from the curve's
//    slope through the discrete Hilbert kernel (integrated once per sample
//    rate, so the phase is a fixed linear map of the knots);
//  - the poles, the fit's columns at the grid and the table of
//    1 / (1 - pole_k conj(pole_i)) the solve's factor needs (fit_lanes.h).
// A basis is only read once made: refits at one rate in several Pd
// instances share it, each with its own scratch (workspace.h).
#ifndef MARBLIT_ACCURATE_BASIS_H
#define MARBLIT_ACCURATE_BASIS_H

#include "marblit.h"

constexpr int kPolesPerBand = 3;
constexpr int kTopPoles = 2; // above the highest band, where the rate leaves room
constexpr int kResonatorCount = kBandCount * kPolesPerBand + kTopPoles;
static_assert(kResonatorCount <= kResonatorLanes, "a lane per resonator");
// The fit's knots: a centre per band and a midpoint between neighbours.
constexpr int kKnotCount = 2 * kBandCount - 1;
// Unknowns: d, then a residue per pole (see marblit_basis), and room for
// the last vector of them.
constexpr int kUnknownLimit = 1 + 2 * kResonatorCount + 1;
constexpr int kBetweenPoints = 2; // grid points between two knots
constexpr int kOutsidePoints = 4; // grid points below the knots, and at least as many above
constexpr int kAbovePoints = 12;  // grid points above the knots, at most
// Grid points: the knots, kBetweenPoints between each two, those below and
// above; rounded up to whole cache lines of doubles, so that each row of a
// table by grid point starts on one.
constexpr int kGridLimit =
    (kKnotCount + kBetweenPoints * (kKnotCount - 1) + kOutsidePoints + kAbovePoints + 7) / 8 * 8;
constexpr int kRowLimit = 2 * kGridLimit; // real and imaginary part of each

// How far below the highest level the fit follows the levels (dB).
constexpr double kFitRange = 60.0;
// The weight of a grid point that is not a knot: between two knots and
// below the lowest, and above the highest (which holds the top band's level
// up to half the rate).
constexpr double kBetweenWeight = 0.15;
constexpr double kAboveWeight = 0.3;
// Poles stop below this fraction of the sample rate.
constexpr double kTopPole = 0.48;

// The unknown of resonator q's residue at its pole p (conj(p)'s is the next).
constexpr int marblit_residue_unknown(int q) {
    return 1 + 2 * q;
}
// The unknowns in pairs of conjugates: pair 0 is d (its own conjugate),
// pair q + 1 resonator q's two residues. The first unknown of pair p:
constexpr int marblit_pair_unknown(int p) {
    return p == 0 ? 0 : marblit_residue_unknown(p - 1);
}
// Room for the pairs in whole vectors of four.
constexpr int kPairLimit = (1 + kResonatorCount + 3) / 4 * 4;

// The arrays the vector routines read and write start on a cache line
// (the basis and the workspace are allocated so: aligned_block.h).
constexpr int kVectorAlignment = 64;

// The refit's scratch: one per Pd instance (workspace.h).
struct marblit_fit_scratch {
    alignas(kVectorAlignment) double knot[kKnotCount];
    bool refine; // whether the solve refines its solution (fit.cpp)
    alignas(kVectorAlignment) double grid_level[kGridLimit],
        grid_phase[kGridLimit]; // the targets' level and phase
    alignas(kVectorAlignment) double row_weight[kGridLimit], target[kRowLimit];
    double sigma; // the squared row weights summed over the grid (its conjugate half doubles it)
    // The grid sums of each pair (fit_lanes.h): v and rhs of its first unknown.
    alignas(kVectorAlignment) double pair_v_re[kPairLimit], pair_v_im[kPairLimit];
    alignas(kVectorAlignment) double pair_u_re[kPairLimit], pair_u_im[kPairLimit];
    alignas(kVectorAlignment) double x_re[kUnknownLimit],
        x_im[kUnknownLimit]; // the generator's two columns
    alignas(kVectorAlignment) double y_re[kUnknownLimit], y_im[kUnknownLimit];
    alignas(kVectorAlignment) double rhs_re[kUnknownLimit],
        rhs_im[kUnknownLimit]; // then the forward substitution's z
    // The Cholesky factor: row k holds column k below the diagonal, from
    // element k + 1 on, as t with L_ik = scale_k t_i; pivot[k] is L_kk.
    alignas(kVectorAlignment) double lower_re[kUnknownLimit][kUnknownLimit],
        lower_im[kUnknownLimit][kUnknownLimit];
    alignas(kVectorAlignment) double scale_re[kUnknownLimit], scale_im[kUnknownLimit],
        pivot[kUnknownLimit];
    alignas(kVectorAlignment) double solution_re[kUnknownLimit], solution_im[kUnknownLimit];
    bool left_out[kUnknownLimit]; // a step that left its unknown out
    alignas(kVectorAlignment) double first_re[kUnknownLimit],
        first_im[kUnknownLimit]; // the solution a refinement corrects
    alignas(kVectorAlignment) double model_re[kGridLimit],
        model_im[kGridLimit]; // its response at the grid
};

// What the fit needs at one sample rate, shared by the objects at it.
struct marblit_basis {
    float rate;                   // the sample rate it is for
    int users;                    // objects holding it
    int resonators;               // sounding resonators, in order of frequency
    int unknowns;                 // 1 + 2 resonators
    int knots;                    // sounding knots
    int grid;                     // grid points
    int knot_band[kKnotCount][2]; // a knot's two bands (the same band for a centre)
    double a1[kResonatorLanes], a2[kResonatorLanes];     // the poles (padding: 0)
    alignas(kVectorAlignment) double weight[kGridLimit]; // each grid point's weight
    // Grid dB from knot dB: grid point k's is share[0] times knot [0]'s plus
    // share[1] times knot [1]'s, of curve_knot[k] and curve_share[k].
    int curve_knot[kGridLimit][2];
    alignas(kVectorAlignment) double curve_share[kGridLimit][2];
    // The grid's minimum phase (rad) from knot dB: knot m's share at grid
    // point k in [m][k].
    alignas(kVectorAlignment) double phase[kKnotCount][kGridLimit];
    // The unknowns: 0 is d, marblit_residue_unknown(q) and the one after it
    // the residues of resonator q at its pole p and at conj(p); a column's
    // pole (0 for d), and the column of the conjugate pole.
    alignas(kVectorAlignment) double pole_re[kUnknownLimit], pole_im[kUnknownLimit];
    int partner[kUnknownLimit];
    // The columns at the grid points, 1 / (1 - pole z^-1), by unknown:
    // column_re[i][k] the real part of unknown i's at grid point k (its
    // conjugate point's is the partner column's conjugate).
    alignas(kVectorAlignment) double column_re[kUnknownLimit][kGridLimit],
        column_im[kUnknownLimit][kGridLimit];
    // By pair (marblit_pair_unknown), grid point k's in row k: the sum and
    // the difference of the pair's two columns, K_i + K_j and K_i - K_j
    // (for d twice its column, and 0); 0 beyond the pairs.
    alignas(kVectorAlignment) double pair_sum_re[kGridLimit][kPairLimit],
        pair_sum_im[kGridLimit][kPairLimit];
    alignas(kVectorAlignment) double pair_diff_re[kGridLimit][kPairLimit],
        pair_diff_im[kGridLimit][kPairLimit];
    // 1 / (1 - pole_k conj(pole_i)) in row k, from element k on.
    alignas(kVectorAlignment) double reciprocal_re[kUnknownLimit][kUnknownLimit],
        reciprocal_im[kUnknownLimit][kUnknownLimit];
};

// The basis of that rate, shared: made (or found) and counted as used. The
// sounding bands are those with positive b0 in the record. Null when the
// memory cannot be had.
marblit_basis *marblit_basis_acquire(const t_marblit *x);
// One object less uses it; the last releases it.
void marblit_basis_release(marblit_basis *basis);

// Holds a flag for its scope, spinning while another thread holds it: for
// the short, rare work on the caches of bases and workspaces (a count and a
// pointer; a new basis is made outside any refit), at DSP start and when
// an object comes or goes, never in a block routine or a refit. A host with
// several instances may run them on several threads, and those share the
// caches.
//
// The ordering is what makes it a hold: taking the flag is an acquiring
// read-modify-write, so nothing the holder reads of the cache can be read
// before the flag is its own; giving it back is a releasing store, so every
// write the holder made is seen by the next thread that takes it. Relaxed
// ordering compiles to the same instructions on x86-64 but not on AArch64,
// where the take must be an acquiring exclusive load (LDAXRB, or SWPAB with
// LSE) and the clear a releasing store (STLRB): tests/check_instructions_arm64.sh
// looks for both in the built module.
class marblit_hold {
  public:
    explicit marblit_hold(char &flag) : flag_(flag) {
        while (__atomic_test_and_set(&flag_, __ATOMIC_ACQUIRE)) {
        }
    }
    ~marblit_hold() { __atomic_clear(&flag_, __ATOMIC_RELEASE); }
    marblit_hold(const marblit_hold &) = delete;
    marblit_hold &operator=(const marblit_hold &) = delete;

  private:
    char &flag_;
};

#endif // MARBLIT_ACCURATE_BASIS_H
