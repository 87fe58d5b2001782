// Accurate mode's refit (fit.h): the levels' targets on the basis's grid,
// the solve, and the coefficients made of its solution.
#include "accurate/fit.h"
#include "exact_math.h"
#include "accurate/fit_lanes.h"

namespace {

using exact::kNeperPerDb;

// Levels are taken as no lower than this (dB), and a highest level at it
// silences the resonators (DbToA gives 0 far above it).
constexpr double kLevelFloor = 1000.0;
// A target more than this far below the highest (dB) has the solve refine
// its solution: such a deep dip, weighted by the inverse of its target,
// costs the generator's factor digits the refinement wins back. Within the
// panel's sliders (+-24 dB: 48 apart) the factor alone is as close
// (measured to 54 dB: the same errors to a thousandth of a dB).
constexpr double kRefineDepth = 48.0;

// Knot targets in dB relative to the highest level, within kFitRange;
// true when every sounding level is the same.
double Level(const float *levels, int band) {
    const double level = double(levels[band]);
    return level > -kLevelFloor ? level : -kLevelFloor;
}
bool KnotTargets(const marblit_basis &b, const float *levels, double &highest, double *knot) {
    highest = Level(levels, b.knot_band[0][0]);
    bool same = true;
    for (int m = 0; m < b.knots; m += 2) {
        const double level = Level(levels, b.knot_band[m][0]);
        same = same && level == highest;
        highest = level > highest ? level : highest;
    }
    for (int m = 0; m < b.knots; ++m) {
        double v0 = Level(levels, b.knot_band[m][0]) - highest;
        double v1 = Level(levels, b.knot_band[m][1]) - highest;
        v0 = v0 < -kFitRange ? -kFitRange : v0;
        v1 = v1 < -kFitRange ? -kFitRange : v1;
        knot[m] = 0.5 * (v0 + v1);
    }
    return same;
}
bool Deep(const marblit_basis &b, const double *knot) {
    for (int m = 0; m < b.knots; ++m)
        if (knot[m] < -kRefineDepth)
            return true;
    return false;
}

} // namespace

void marblit_accurate_fit(const marblit_basis &b, marblit_fit_scratch &s, const float *levels,
                          marblit_fit_solver solve, marblit_coefficients &out) {
    out.d = 0.0;
    for (int q = 0; q < kResonatorLanes; ++q)
        out.b0[q] = out.b1[q] = 0.0;
    if (b.knots == 0)
        return;
    double highest;
    const bool same = KnotTargets(b, levels, highest, s.knot);
    if (!(highest > -kLevelFloor))
        return; // silence
    if (same) {
        out.d = exact::Exp(highest * kNeperPerDb);
        return;
    }
    s.refine = Deep(b, s.knot);
    solve(b, s);
    const double top = exact::Exp(highest * kNeperPerDb);
    out.d = s.solution_re[0] * top;
    for (int q = 0; q < b.resonators; ++q) {
        // r, the residue at p: b0 = 2 Re r, b1 = -2 Re(r conj(p))
        const int at = marblit_residue_unknown(q);
        const double rr = s.solution_re[at], ri = s.solution_im[at];
        const double pr = b.pole_re[at], pi = b.pole_im[at];
        out.b0[q] = (2.0 * rr) * top;
        out.b1[q] = (-2.0 * (rr * pr + ri * pi)) * top;
    }
}

void marblit_fit_solve_reference(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<ScalarLanes>::Solve(basis, scratch);
}
