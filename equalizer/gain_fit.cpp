// The accurate mode's gain fit (see gain_fit.h for the method).
#include "gain_fit.h"
#include "exact_math.h"

#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDbPerNeper = 20.0 / exact::kLn10;     // 20 log10 a = kDbPerNeper ln a
constexpr double kPowerDb = 10.0 / exact::kLn10;        // 10 log10 p = kPowerDb ln p
constexpr double kAmplitudePerDb = exact::kLn10 / 20.0; // 10^(l/20) = e^(l kAmplitudePerDb)
// Levels are fitted within [-kLevelLimit, kLevelLimit] dB: a lower level's
// gain is 0 as a float either way, and the object refuses higher ones.
constexpr double kLevelLimit = 1000.0;
// The smallest power the errors are taken of (-3000 dB): a point the fit has
// silenced still has a finite error.
constexpr double kPowerFloor = 1e-300;
// Levenberg's damping to start from, relative to each diagonal element, how
// it changes after a step that lowers the objective and one that does not,
// and how many tries a step has.
constexpr double kDamping = 1e-3;
constexpr double kDampingAfterSuccess = 0.25;
constexpr double kDampingAfterFailure = 8.0;
constexpr int kTries = 4;
// The ridge that keeps a matrix positive definite, relative to its largest
// diagonal element.
constexpr double kRidge = 1e-12;
// The smallest error, relative to the largest, that the norms count: its
// 64th power is still a normal number (subnormal arithmetic is slow on many
// processors), and an error that small weighs nothing anyway.
constexpr double kRatioFloor = 1e-4;
// A dip: a band more than this far below the mean of its neighbours (dB).
constexpr double kDipDepth = 9.0;

double Amplitude(double db) {
    return exact::Exp(db * kAmplitudePerDb);
}

double Magnitude(double v) {
    return v < 0.0 ? -v : v;
}

// The first unknown of point k's step window: the kFitWindow unknowns
// around the point (a centre's band and kFitStepReach on either side; for a
// midpoint, the kFitStepReach on either side). It may lie before unknown 0:
// the window's rows in the padding are zero.
int WindowStart(const marblit_fit &fit, int k) {
    return (fit.left[k] + fit.right[k] + 1) / 2 - kFitStepReach;
}

// Full solves: U^T U x = b for the upper factor U of an n x n matrix.
void Substitute(const double (*a)[kFitUnknowns], double *b, int n) {
    for (int i = 0; i < n; ++i) {
        double v = b[i];
        for (int k = 0; k < i; ++k)
            v = v - a[k][i] * b[k];
        b[i] = v / a[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double v = b[i];
        for (int k = i + 1; k < n; ++k)
            v = v - a[i][k] * b[k];
        b[i] = v / a[i][i];
    }
}

// Factors a symmetric positive definite n x n matrix, its upper triangle
// filled, into U^T U in place (U upper), row by row, each later row
// updated at once. False when a pivot is not positive.
bool Factor(double (*a)[kFitUnknowns], int n) {
    for (int j = 0; j < n; ++j) {
        if (!(a[j][j] > 0.0))
            return false;
        const double pivot = __builtin_sqrt(a[j][j]);
        a[j][j] = pivot;
        for (int i = j + 1; i < n; ++i)
            a[j][i] = a[j][i] / pivot;
        for (int i = j + 1; i < n; ++i) {
            const double f = a[j][i];
            for (int l = i; l < n; ++l)
                a[i][l] = a[i][l] - f * a[j][l];
        }
    }
    return true;
}

// The same for a band matrix in band storage: row u holds a[u][u + d] at d
// (d = 0 .. kFitBand), rows from kFitStepReach on (before them the padding
// of windows that start before unknown 0), zero beyond the n unknowns. The
// loops have fixed lengths: the padding's zeros keep them exact.
bool FactorBand(double (*a)[kFitBandWidth], int n) {
    for (int j = 0; j < n; ++j) {
        double *const row = a[kFitStepReach + j];
        if (!(row[0] > 0.0))
            return false;
        const double pivot = __builtin_sqrt(row[0]);
        row[0] = pivot;
        for (int d = 1; d <= kFitBand; ++d)
            row[d] = row[d] / pivot;
        // Each later row i: below[d] -= row[i] row[i + d] (one at a time: the
        // row was just written that way).
        for (int i = 1; i <= kFitBand; ++i) {
            double *const below = a[kFitStepReach + j + i];
            const double f = row[i];
            for (int d = 0; d <= kFitBand - i; ++d)
                below[d] = below[d] - f * row[i + d];
        }
    }
    return true;
}

void SubstituteBand(const double (*a)[kFitBandWidth], double *b, int n) {
    for (int i = 0; i < n; ++i) {
        const double *const row = a[kFitStepReach + i];
        b[i] = b[i] / row[0];
        const double v = b[i];
        for (int d = 1; d <= kFitBand; ++d)
            b[i + d] = b[i + d] - row[d] * v; // b's padding takes the overflow
    }
    for (int i = n - 1; i >= 0; --i) {
        const double *const row = a[kFitStepReach + i];
        double v = b[i];
        for (int d = 1; d <= kFitBand; ++d)
            v = v - row[d] * b[i + d];
        b[i] = v / row[0];
    }
}

// Adds Levenberg's damping and the ridge to the n diagonal elements
// diagonal[0], diagonal[stride], ..., so that a solve stays bounded where
// the fit cannot see a direction.
void Regularize(double *diagonal, int stride, int n, double damping) {
    double largest = 0.0;
    for (int u = 0; u < n; ++u)
        largest = diagonal[u * stride] > largest ? diagonal[u * stride] : largest;
    const double ridge = largest * kRidge + kPowerFloor;
    for (int u = 0; u < n; ++u)
        diagonal[u * stride] = diagonal[u * stride] + diagonal[u * stride] * damping + ridge;
}

// The response of `gains` at every point (into rr, ri) and its errors in dB
// (into error). Returns the largest error's magnitude (infinity for a
// response that is not a number, so that it never counts as better).
double Evaluate(marblit_fit &fit, const double *gains) {
    const int m = fit.points;
    for (int k = 0; k < m; ++k)
        fit.rr[k] = fit.ri[k] = 0.0;
    // Unknown by unknown into every point's sum, each sum in unknown order;
    // four unknowns at a time. The gains are copied with zeros up to the
    // next multiple of 4: the padding's responses are zero, and a zero gain
    // keeps them so (whatever lies past the caller's unknowns, a NaN among it).
    double g[kFitUnknowns + 3] = {};
    std::memcpy(g, gains, sizeof(double) * size_t(fit.unknowns));
    for (int u = 0; u < fit.unknowns; u += 4) {
        const double g0 = g[u], g1 = g[u + 1], g2 = g[u + 2], g3 = g[u + 3];
        for (int k = 0; k < m; ++k) {
            fit.rr[k] = (((fit.rr[k] + g0 * fit.re_t[u][k]) + g1 * fit.re_t[u + 1][k]) +
                         g2 * fit.re_t[u + 2][k]) +
                        g3 * fit.re_t[u + 3][k];
            fit.ri[k] = (((fit.ri[k] + g0 * fit.im_t[u][k]) + g1 * fit.im_t[u + 1][k]) +
                         g2 * fit.im_t[u + 2][k]) +
                        g3 * fit.im_t[u + 3][k];
        }
    }
    double largest = 0.0;
    for (int k = 0; k < m; ++k) {
        double power = fit.rr[k] * fit.rr[k] + fit.ri[k] * fit.ri[k];
        power = power > kPowerFloor ? power : kPowerFloor;
        const double e = kPowerDb * exact::Ln(power) - fit.target[k];
        fit.error[k] = e;
        largest = Magnitude(e) > largest ? Magnitude(e) : largest;
    }
    return largest == largest && largest <= 1e300 ? largest : __builtin_inf();
}

// Keeps `gains` as the best of this start (fit.local) when their largest
// error is smaller.
void KeepIfBetter(marblit_fit &fit, const double *gains, double largest, double &best) {
    if (largest < best) {
        best = largest;
        std::memcpy(fit.local, gains, sizeof(double) * size_t(fit.unknowns));
    }
}

// The fit's targets: each point's level relative to the highest, no more
// than kFitRange below it; the first start's gains are the amplitudes of
// those levels. Returns the highest level (dB).
double Targets(marblit_fit &fit, const float *levels) {
    double level[kFitUnknowns];
    double highest = -kLevelLimit;
    for (int u = 0; u < fit.unknowns; ++u) {
        double l = double(levels[fit.band[u]]);
        l = l > -kLevelLimit ? l : -kLevelLimit; // also -inf
        l = l < kLevelLimit ? l : kLevelLimit;
        level[u] = l;
        highest = l > highest ? l : highest;
    }
    for (int u = 0; u < fit.unknowns; ++u) {
        const double relative = level[u] - highest;
        level[u] = relative > -kFitRange ? relative : -kFitRange;
        fit.start[u] = Amplitude(level[u]);
    }
    for (int k = 0; k < fit.points; ++k) {
        fit.target[k] = 0.5 * (level[fit.left[k]] + level[fit.right[k]]);
        fit.amplitude[k] = Amplitude(fit.target[k]);
    }
    return highest;
}

// Least squares of the response against the targets with the phases of the
// current response, pass by pass:
//   min over g of  sum_k |R_k(g) / A_k - R_k(g') / |R_k(g')||^2
// g' the previous pass's gains, A_k the target amplitude. The normal matrix
// depends on the targets alone: it is factored once.
void FollowPhases(marblit_fit &fit, double &best) {
    const int n = fit.unknowns;
    for (int u = 0; u < n; ++u)
        for (int v = u; v < n; ++v)
            fit.normal[u][v] = 0.0;
    for (int k = 0; k < fit.points; ++k) {
        const double w = 1.0 / (fit.amplitude[k] * fit.amplitude[k]);
        for (int u = 0; u < n; ++u)
            for (int v = u; v < n; ++v)
                fit.normal[u][v] = fit.normal[u][v] +
                                   (fit.re[k][u] * fit.re[k][v] + fit.im[k][u] * fit.im[k][v]) * w;
    }
    Regularize(&fit.normal[0][0], kFitUnknowns + 1, n, 0.0);
    if (!Factor(fit.normal, n))
        return;
    Evaluate(fit, fit.gains); // the start's phases
    for (int pass = 0; pass < kFitPhasePasses; ++pass) {
        // The right-hand side: sum over k of Re(conj(H_u(w_k)) P_k) / A_k,
        // P_k the unit phasor of the current response (1 where it is 0).
        for (int u = 0; u < n; ++u)
            fit.gains[u] = 0.0;
        for (int k = 0; k < fit.points; ++k) {
            const double magnitude = __builtin_sqrt(fit.rr[k] * fit.rr[k] + fit.ri[k] * fit.ri[k]);
            const double scale = magnitude > 0.0 ? 1.0 / (magnitude * fit.amplitude[k]) : 0.0;
            const double pr = magnitude > 0.0 ? fit.rr[k] * scale : 1.0 / fit.amplitude[k];
            const double pi = fit.ri[k] * scale;
            for (int u = 0; u < n; ++u)
                fit.gains[u] = fit.gains[u] + (fit.re[k][u] * pr + fit.im[k][u] * pi);
        }
        Substitute(fit.normal, fit.gains, n);
        KeepIfBetter(fit, fit.gains, Evaluate(fit, fit.gains), best);
    }
}

// (e / scale)^2, no smaller than kRatioFloor^2.
double Ratio(double e, double scale) {
    double r = Magnitude(e / scale);
    r = r > kRatioFloor ? r : kRatioFloor;
    return r * r;
}

// The objective of a step of norm p (a power of 2 from 2 to 64):
//   sum over k of (|e_k| / scale)^p
double PowerSum(const marblit_fit &fit, double scale, int p) {
    double sum = 0.0;
    for (int k = 0; k < fit.points; ++k) {
        double r = Ratio(fit.error[k], scale);
        for (int q = 2; q < p; q = q * 2)
            r = r * r;
        sum = sum + r;
    }
    return sum;
}

// The normal equations of one Gauss-Newton step of norm p at the current
// gains: weights w_k = (|e_k| / scale)^(p - 2), and the banded Jacobian
//   J_ku = de_k/dg_u = (20 / ln 10) Re(conj(R_k) H_u(w_k)) / |R_k|^2
// for the unknowns in point k's window (0 beyond); into fit.band_saved (band
// storage, see FactorBand) and fit.saved_rhs.
void StepEquations(marblit_fit &fit, double scale, int p) {
    std::memset(fit.band_saved, 0, sizeof fit.band_saved);
    std::memset(fit.saved_rhs, 0, sizeof fit.saved_rhs);
    for (int k = 0; k < fit.points; ++k) {
        // w = r^(p/2 - 1) = r * r^2 * r^4 * ... * r^(p/4), r = (e / scale)^2
        double r = Ratio(fit.error[k], scale);
        double w = 1.0;
        for (int q = 2; q < p; q = q * 2) {
            w = w * r;
            r = r * r;
        }
        double power = fit.rr[k] * fit.rr[k] + fit.ri[k] * fit.ri[k];
        power = power > kPowerFloor ? power : kPowerFloor;
        const double factor = kDbPerNeper / power;
        const int first = WindowStart(fit, k);
        // The window's Jacobian entries (0 in the padding), and the same
        // weighted.
        const double *const re = fit.re_pad[k] + kFitStepReach + first;
        const double *const im = fit.im_pad[k] + kFitStepReach + first;
        double row[kFitWindow], weighted[kFitWindow];
        for (int i = 0; i < kFitWindow; ++i) {
            row[i] = (fit.rr[k] * re[i] + fit.ri[k] * im[i]) * factor;
            weighted[i] = w * row[i];
        }
        double *const rhs = fit.saved_rhs + kFitStepReach + first;
        for (int i = 0; i < kFitWindow; ++i) {
            // Row u = first + i of the band: a[u][u + d] += w J_ku J_k,u+d.
            double *const out = fit.band_saved[kFitStepReach + first + i];
            for (int d = 0; d < kFitWindow - i; ++d)
                out[d] = out[d] + weighted[i] * row[i + d];
            rhs[i] = rhs[i] - weighted[i] * fit.error[k];
        }
    }
}

// Gauss-Newton steps on the dB errors from this start's best gains, towards
// the smallest largest error through ever higher norms: a step of norm p
// (kFitNorms) minimises sum |e_k|^p by least squares weighted |e_k|^(p - 2),
// with Levenberg's damping, raised after a try that does not lower the sum.
void Minimax(marblit_fit &fit, double &best) {
    const int n = fit.unknowns;
    std::memcpy(fit.gains, fit.local, sizeof(double) * size_t(n));
    double current = Evaluate(fit, fit.gains);
    double damping = kDamping;
    for (int norm = 0; norm < kFitNormCount; ++norm) {
        const int p = kFitNorms[norm];
        for (int step = 0; step < kFitStepsPerNorm; ++step) {
            const double scale = current > 0.0 ? current : 1.0;
            StepEquations(fit, scale, p);
            const double before = PowerSum(fit, scale, p);
            double after = before;
            for (int t = 0; t < kTries && !(after < before); ++t) {
                std::memcpy(fit.band_normal, fit.band_saved, sizeof fit.band_normal);
                std::memcpy(fit.band_rhs, fit.saved_rhs + kFitStepReach, sizeof fit.band_rhs);
                Regularize(fit.band_normal[kFitStepReach], kFitBandWidth, n, damping);
                if (!FactorBand(fit.band_normal, n))
                    return;
                SubstituteBand(fit.band_normal, fit.band_rhs, n);
                for (int u = 0; u < n; ++u)
                    fit.trial[u] = fit.gains[u] + fit.band_rhs[u];
                const double largest = Evaluate(fit, fit.trial);
                after = PowerSum(fit, scale, p);
                if (after < before) {
                    current = largest;
                    damping = damping * kDampingAfterSuccess;
                } else {
                    damping = damping * kDampingAfterFailure;
                }
            }
            if (!(after < before)) {
                current = Evaluate(fit, fit.gains); // the errors of the gains kept
                break;                              // this norm has settled: the next
            }
            std::memcpy(fit.gains, fit.trial, sizeof(double) * size_t(n));
            KeepIfBetter(fit, fit.gains, current, best);
            if (before - after < before * kFitSettle)
                break;
        }
    }
}

// One start: the phase-following fit from fit.start, then the minimax steps
// from its best; the best of every start is kept in fit.best.
void FitFrom(marblit_fit &fit, double &best) {
    double local = __builtin_inf();
    std::memcpy(fit.gains, fit.start, sizeof(double) * size_t(fit.unknowns));
    KeepIfBetter(fit, fit.start, Evaluate(fit, fit.start), local);
    FollowPhases(fit, local);
    Minimax(fit, local);
    if (local < best) {
        best = local;
        std::memcpy(fit.best, fit.local, sizeof(double) * size_t(fit.unknowns));
    }
}

// A band far above or below its neighbours (a peak or a dip) is followed
// best with those neighbours of inverted sign: their skirts then cancel the
// peak's skirts, or each other in the dip. The fit does not cross from
// positive neighbours to negative ones by itself (their response passes
// through zero on the way), so the second start has them so. A band counts
// when it lies more than kDipDepth from its neighbours' mean, and further
// than either neighbour does from theirs. False when no band counts.
bool InvertDipNeighbours(marblit_fit &fit, const float *levels) {
    double away[kFitUnknowns] = {}; // |level - neighbours' mean|, 0 at the ends
    for (int u = 1; u + 1 < fit.unknowns; ++u) {
        const double mean =
            0.5 * (double(levels[fit.band[u - 1]]) + double(levels[fit.band[u + 1]]));
        away[u] = Magnitude(double(levels[fit.band[u]]) - mean);
    }
    bool inverted[kFitUnknowns] = {};
    bool any = false;
    for (int u = 1; u + 1 < fit.unknowns; ++u) {
        if (away[u] > kDipDepth && away[u] > away[u - 1] && away[u] >= away[u + 1]) {
            inverted[u - 1] = inverted[u + 1] = true;
            any = true;
        }
    }
    for (int u = 0; u < fit.unknowns; ++u)
        fit.start[u] = inverted[u] ? -fit.start[u] : fit.start[u];
    return any;
}

// The response of one band at angular frequency w (radians per sample):
//   H(w) = (b0 + b1 z + b2 z^2) / (1 + a1 z + a2 z^2),  z = e^{-jw}
void BandResponse(const t_marblit *x, int band, double w, double &re, double &im) {
    double s, c;
    exact::SinCos(w, s, c);
    const double c2 = c * c - s * s, s2 = 2.0 * s * c;
    const double nr = x->b0[band] + x->b1[band] * c + x->b2[band] * c2;
    const double ni = -(x->b1[band] * s + x->b2[band] * s2);
    const double dr = 1.0 + x->a1[band] * c + x->a2[band] * c2;
    const double di = -(x->a1[band] * s + x->a2[band] * s2);
    const double d = dr * dr + di * di;
    re = (nr * dr + ni * di) / d;
    im = (ni * dr - nr * di) / d;
}

} // namespace

void marblit_fit_responses(marblit_fit &fit, const t_marblit *x) {
    // Zeros wherever no unknown's response is: the padding, silent bands.
    std::memset(fit.re_t, 0, sizeof fit.re_t);
    std::memset(fit.im_t, 0, sizeof fit.im_t);
    std::memset(fit.re_pad, 0, sizeof fit.re_pad);
    std::memset(fit.im_pad, 0, sizeof fit.im_pad);
    fit.rate = x->sample_rate;
    fit.unknowns = 0;
    int unknown_of[kBandCount];
    for (int i = 0; i < kBandCount; ++i) {
        unknown_of[i] = -1;
        if (x->b0[i] > 0.0) {
            unknown_of[i] = fit.unknowns;
            fit.band[fit.unknowns++] = i;
        }
    }
    // Centres, and between neighbouring sounding bands their geometric mean.
    fit.points = 0;
    double frequency[kFitPoints];
    for (int i = 0; i < kBandCount; ++i) {
        if (unknown_of[i] < 0)
            continue;
        frequency[fit.points] = double(x->frequencies[i]);
        fit.left[fit.points] = fit.right[fit.points] = unknown_of[i];
        ++fit.points;
        if (i + 1 < kBandCount && unknown_of[i + 1] >= 0) {
            frequency[fit.points] =
                __builtin_sqrt(double(x->frequencies[i]) * double(x->frequencies[i + 1]));
            fit.left[fit.points] = unknown_of[i];
            fit.right[fit.points] = unknown_of[i + 1];
            ++fit.points;
        }
    }
    for (int k = 0; k < fit.points; ++k) {
        const double w = frequency[k] * kTwoPi / double(x->sample_rate);
        for (int u = 0; u < fit.unknowns; ++u) {
            BandResponse(x, fit.band[u], w, fit.re[k][u], fit.im[k][u]);
            fit.re_t[u][k] = fit.re[k][u];
            fit.im_t[u][k] = fit.im[k][u];
            fit.re_pad[k][kFitStepReach + u] = fit.re[k][u];
            fit.im_pad[k][kFitStepReach + u] = fit.im[k][u];
        }
    }
}

double marblit_fit_gains(marblit_fit &fit, const float *levels, float *gains) {
    for (int i = 0; i < kBandCount; ++i)
        gains[i] = 0.0f;
    if (fit.unknowns == 0)
        return 0.0;
    const double highest = Targets(fit, levels);
    // From the levels' own amplitudes, and where the levels have a dip from
    // the same with the dips' neighbours inverted; the better fit is kept.
    double best = __builtin_inf();
    std::memcpy(fit.best, fit.start, sizeof(double) * size_t(fit.unknowns));
    FitFrom(fit, best);
    if (InvertDipNeighbours(fit, levels))
        FitFrom(fit, best);
    // Back to absolute gains: times 10^(highest / 20), kept within the float
    // range (a level near the object's limit could be fitted beyond it).
    const double scale = Amplitude(highest);
    const double largest_float = 3.4028234663852886e38;
    for (int u = 0; u < fit.unknowns; ++u) {
        double g = fit.best[u] * scale;
        g = g < largest_float ? g : largest_float;
        g = g > -largest_float ? g : -largest_float;
        gains[fit.band[u]] = static_cast<float>(g);
    }
    return best;
}
