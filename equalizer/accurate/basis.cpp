// Accurate mode's basis (basis.h): made at the first DSP start at a sample
// rate, shared by every object at that rate, kept in a small cache.
#include "accurate/basis.h"
#include "exact_math.h"
#include "aligned_block.h"

namespace {

using exact::kNeperPerDb;
using exact::kTwoPi;
using exact::Log2;
using exact::Pow2;
using exact::SinCosAny;

constexpr double kHalfLn2 = 0.34657359027997264; // ln 2 / 2
// A band's centre pole is narrow, so each band's level is set by its own
// pole; the two either side are wide, so the response between two centres
// (and the slopes of a rough setting) stays in hand.
constexpr double kCentreWidth = 1.0 / 16.0; // octaves
constexpr double kSideWidth = 0.4;          // octaves
constexpr double kPoleSpread = 1.0 / 9.0;   // octaves between a band's poles
// Above the highest sounding band, up to kTopPoles more wide poles this far
// apart, where the rate leaves room for them (at 96 kHz, more than an
// octave from band 30 to half the rate).
constexpr double kTopPoleStep = 1.0 / 3.0; // octaves
// The width formula's y at most: a wide pole near half the rate would
// otherwise be a real pair, not a resonator.
constexpr double kLargestY = 0.8;
constexpr double kOutsideStep = 1.0 / 6.0; // octaves between the outer grid points

// Gauss-Legendre nodes and weights of 8 points on [0, 1].
constexpr int kNodes = 8;
constexpr double kNode[kNodes] = {0.019855071751231856, 0.10166676129318664, 0.23723379504183550,
                                  0.40828267875217510,  0.59171732124782490, 0.76276620495816450,
                                  0.89833323870681336,  0.98014492824876814};
constexpr double kNodeWeight[kNodes] = {
    0.050614268145188130, 0.11119051722668724, 0.15685332293894364, 0.18134189168918100,
    0.18134189168918100,  0.15685332293894364, 0.11119051722668724, 0.050614268145188130};

double Magnitude(double v) {
    return v < 0.0 ? -v : v;
}

// A resonator's a1, a2 at f Hz, width octaves wide (the band design's
// formula in exact maths).
void Pole(double f, double width, double rate, double &a1, double &a2) {
    const double w0 = f * kTwoPi / rate;
    double s, c;
    exact::SinCos(w0, s, c);
    const double wanted = w0 * (width * kHalfLn2) / s;
    const double y = wanted < kLargestY ? wanted : kLargestY;
    const double alpha = s * ((exact::Exp(y) - exact::Exp(-y)) * 0.5);
    const double d = 1.0 + alpha;
    a1 = (c * -2.0) / d;
    a2 = (1.0 - alpha) / d;
}

// The integral over [0, 1] of ln|t - a| dt: F(1 - a) - F(-a) with
// F(y) = y (ln|y| - 1), F(0) = 0.
double LogIntegral(double a) {
    auto f = [](double y) { return y == 0.0 ? 0.0 : y * (exact::Ln(Magnitude(y)) - 1.0); };
    return f(1.0 - a) - f(-a);
}

// The grid's and knots' layout at a rate: positions in octaves above 1 Hz.
struct Layout {
    double knot_u[kKnotCount];
    double grid_u[kGridLimit];
    int grid_segment[kGridLimit]; // the knot interval a grid point lies in (-1 below, knots-1
                                  // above)
    double grid_t[kGridLimit];    // where in it, 0 to 1
};

void PlaceKnots(marblit_basis &b, const t_marblit *x, Layout &layout) {
    int sounding[kBandCount], bands = 0;
    for (int i = 0; i < kBandCount; ++i)
        if (x->b0[i] > 0.0)
            sounding[bands++] = i;
    b.knots = 0;
    for (int k = 0; k < bands; ++k) {
        const int i = sounding[k];
        b.knot_band[b.knots][0] = b.knot_band[b.knots][1] = i;
        layout.knot_u[b.knots++] = Log2(double(x->frequencies[i]));
        if (k + 1 < bands) {
            const int j = sounding[k + 1];
            b.knot_band[b.knots][0] = i;
            b.knot_band[b.knots][1] = j;
            layout.knot_u[b.knots++] =
                0.5 * (Log2(double(x->frequencies[i])) + Log2(double(x->frequencies[j])));
        }
    }
}

void PlaceGrid(marblit_basis &b, Layout &layout) {
    int g = 0;
    auto add = [&](double u, double weight) {
        layout.grid_u[g] = u;
        b.weight[g++] = weight;
    };
    for (int i = kOutsidePoints; i >= 1; --i)
        add(layout.knot_u[0] - double(i) * kOutsideStep, kBetweenWeight);
    for (int m = 0; m < b.knots; ++m) {
        add(layout.knot_u[m], 1.0);
        if (m + 1 < b.knots)
            for (int p = 1; p <= kBetweenPoints; ++p)
                add(layout.knot_u[m] + (layout.knot_u[m + 1] - layout.knot_u[m]) *
                                           (double(p) / double(kBetweenPoints + 1)),
                    kBetweenWeight);
    }
    // Above the highest knot, evenly as far as half the rate: at least
    // kOutsidePoints, as many as keep them at most kOutsideStep apart (up to
    // kAbovePoints).
    const double highest = layout.knot_u[b.knots - 1];
    const double room = Log2(0.5 * double(b.rate)) - highest;
    int above = kOutsidePoints;
    while (above < kAbovePoints && room > double(above) * kOutsideStep)
        above = above + 1;
    for (int i = 1; i <= above; ++i)
        add(highest + room * (double(i) / double(above)), kAboveWeight);
    b.grid = g;
}

// The target curve's value at grid point k from the knots: linear between
// two knots, the end knot's value beyond them. At most two knots take part:
// their indices and shares (the second's share 0 beyond the ends).
void CurveRow(marblit_basis &b, const Layout &layout, int k) {
    const double u = layout.grid_u[k];
    int *knot = b.curve_knot[k];
    double *share = b.curve_share[k];
    if (b.knots == 1 || u <= layout.knot_u[0]) {
        knot[0] = knot[1] = 0;
        share[0] = 1.0;
        share[1] = 0.0;
        return;
    }
    if (u >= layout.knot_u[b.knots - 1]) {
        knot[0] = knot[1] = b.knots - 1;
        share[0] = 1.0;
        share[1] = 0.0;
        return;
    }
    int s = 0;
    while (s < b.knots - 2 && u >= layout.knot_u[s + 1])
        s = s + 1;
    const double t = (u - layout.knot_u[s]) / (layout.knot_u[s + 1] - layout.knot_u[s]);
    knot[0] = s;
    knot[1] = s + 1;
    share[0] = 1.0 - t;
    share[1] = t;
}

// The minimum phase at each grid point as a row over the knots (dB):
//   phase(w) = -(1/pi) integral over 0..pi of l'(theta) K(w, theta) dtheta,
//   K = ln|sin((w - theta)/2) / sin((w + theta)/2)|
// with l the log magnitude (nepers); l' is zero outside the knots, and on
// each knot interval (t from 0 to 1) l is linear, so dl = (l1 - l0) dt and
// the integral is a sum over the intervals of their level steps times the
// integral of K over t. A log singularity at theta = w is taken out and
// integrated exactly; the rest by Gauss-Legendre.
void PhaseRows(marblit_basis &b, const Layout &layout) {
    const double rate = double(b.rate);
    const int segments = b.knots - 1;
    for (int k = 0; k < b.grid; ++k)
        for (int m = 0; m < b.knots; ++m)
            b.phase[m][k] = 0.0;
    if (segments < 1)
        return;
    // Half the angle at every node of every segment, its sine and cosine.
    static double node_sin[kKnotCount][kNodes], node_cos[kKnotCount][kNodes];
    for (int s = 0; s < segments; ++s) {
        const double h = layout.knot_u[s + 1] - layout.knot_u[s];
        for (int n = 0; n < kNodes; ++n) {
            const double half = 0.5 * (Pow2(layout.knot_u[s] + h * kNode[n]) * kTwoPi / rate);
            exact::SinCos(half, node_sin[s][n], node_cos[s][n]);
        }
    }
    for (int k = 0; k < b.grid; ++k) {
        double sw, cw;
        exact::SinCos(0.5 * (Pow2(layout.grid_u[k]) * kTwoPi / rate), sw, cw);
        for (int s = 0; s < segments; ++s) {
            const double h = layout.knot_u[s + 1] - layout.knot_u[s];
            const double a = (layout.grid_u[k] - layout.knot_u[s]) / h;
            const bool near = a >= -1.0 && a <= 2.0;
            double integral = near ? LogIntegral(a) : 0.0;
            for (int n = 0; n < kNodes; ++n) {
                const double minus = sw * node_cos[s][n] - cw * node_sin[s][n];
                const double plus = sw * node_cos[s][n] + cw * node_sin[s][n];
                double kernel = exact::Ln(Magnitude(minus) / Magnitude(plus));
                if (near)
                    kernel = kernel - exact::Ln(Magnitude(kNode[n] - a));
                integral = integral + kNodeWeight[n] * kernel;
            }
            // The interval's step is knot s + 1's value less knot s's.
            const double share = integral * (kNeperPerDb / exact::kPi);
            b.phase[s][k] = b.phase[s][k] + share;
            b.phase[s + 1][k] = b.phase[s + 1][k] - share;
        }
    }
}

// The resonators' poles, in order of frequency: three a sounding band, then
// the top poles; none at or above kTopPole of the rate.
void PlaceResonators(marblit_basis &b, const t_marblit *x) {
    const double rate = double(b.rate);
    b.resonators = 0;
    const auto place = [&](double u, double width) {
        const double f = Pow2(u);
        if (!(f < kTopPole * rate))
            return false;
        Pole(f, width, rate, b.a1[b.resonators], b.a2[b.resonators]);
        b.resonators = b.resonators + 1;
        return true;
    };
    double highest = 0.0;
    for (int i = 0; i < kBandCount; ++i) {
        if (!(x->b0[i] > 0.0))
            continue;
        highest = Log2(double(x->frequencies[i]));
        for (int p = 0; p < kPolesPerBand; ++p)
            place(highest + double(p - 1) * kPoleSpread, p == 1 ? kCentreWidth : kSideWidth);
    }
    for (int p = 1; p <= kTopPoles; ++p)
        if (!place(highest + double(p) * kTopPoleStep, kSideWidth))
            break;
    b.unknowns = 1 + 2 * b.resonators;
}

// The unknowns' poles: 0 for d, then for each resonator its
// p = (-a1 + j sqrt(4 a2 - a1^2)) / 2 and conj(p) side by side (the solve
// keeps more digits with a pair's columns together).
void PlaceUnknowns(marblit_basis &b) {
    for (int i = 0; i < kUnknownLimit; ++i) {
        b.pole_re[i] = b.pole_im[i] = 0.0;
        b.partner[i] = 0;
    }
    for (int q = 0; q < b.resonators; ++q) {
        const double discriminant = 4.0 * b.a2[q] - b.a1[q] * b.a1[q];
        const double im = 0.5 * __builtin_sqrt(discriminant > 0.0 ? discriminant : 0.0);
        const int at = marblit_residue_unknown(q), conjugate = at + 1;
        b.pole_re[at] = b.pole_re[conjugate] = -0.5 * b.a1[q];
        b.pole_im[at] = im;
        b.pole_im[conjugate] = -im;
        b.partner[at] = conjugate;
        b.partner[conjugate] = at;
    }
}

// Complex 1 / (re + j im).
void Reciprocal(double re, double im, double &out_re, double &out_im) {
    const double norm = re * re + im * im;
    out_re = re / norm;
    out_im = -im / norm;
}

// The columns at the grid by unknown and by pair, and the table of
// 1 / (1 - pole_k conj(pole_i)).
void FillResponses(marblit_basis &b, const Layout &layout) {
    const double rate = double(b.rate);
    const int n = b.unknowns;
    for (int i = 0; i < kUnknownLimit; ++i)
        for (int k = 0; k < kGridLimit; ++k)
            b.column_re[i][k] = b.column_im[i][k] = 0.0;
    for (int k = 0; k < b.grid; ++k) {
        double s1, c1;
        SinCosAny(Pow2(layout.grid_u[k]) * kTwoPi / rate, s1, c1);
        const double zr = c1, zi = -s1; // z^-1
        for (int i = 0; i < n; ++i) {
            const double pr = b.pole_re[i], pi = b.pole_im[i];
            Reciprocal(1.0 - (pr * zr - pi * zi), -(pr * zi + pi * zr), b.column_re[i][k],
                       b.column_im[i][k]);
        }
    }
    for (int k = 0; k < kGridLimit; ++k)
        for (int p = 0; p < kPairLimit; ++p) {
            const bool pair = p < 1 + b.resonators;
            const int i = pair ? marblit_pair_unknown(p) : 0, j = b.partner[i];
            const double ar = b.column_re[i][k], ai = b.column_im[i][k];
            const double cr = b.column_re[j][k], ci = b.column_im[j][k];
            b.pair_sum_re[k][p] = pair ? ar + cr : 0.0;
            b.pair_sum_im[k][p] = pair ? ai + ci : 0.0;
            b.pair_diff_re[k][p] = pair ? ar - cr : 0.0;
            b.pair_diff_im[k][p] = pair ? ai - ci : 0.0;
        }
    for (int k = 0; k < kUnknownLimit; ++k)
        for (int i = 0; i < kUnknownLimit; ++i)
            b.reciprocal_re[k][i] = b.reciprocal_im[k][i] = 0.0;
    for (int k = 0; k < n; ++k)
        for (int i = k; i < n; ++i) {
            // pole_k conj(pole_i)
            const double pr = b.pole_re[k] * b.pole_re[i] + b.pole_im[k] * b.pole_im[i];
            const double pi = b.pole_im[k] * b.pole_re[i] - b.pole_re[k] * b.pole_im[i];
            Reciprocal(1.0 - pr, -pi, b.reciprocal_re[k][i], b.reciprocal_im[k][i]);
        }
}

void MakeBasis(marblit_basis &b, const t_marblit *x) {
    static Layout layout;
    PlaceKnots(b, x, layout);
    // Where no band sounds (a rate too low for the lowest) the resonators stay silent:
    // no poles, the padding lanes' a1 = a2 = 0, which the block routines run.
    b.resonators = 0;
    b.unknowns = 1;
    b.grid = 0;
    for (int i = 0; i < kResonatorLanes; ++i)
        b.a1[i] = b.a2[i] = 0.0;
    if (b.knots == 0)
        return;
    PlaceGrid(b, layout);
    for (int k = 0; k < b.grid; ++k)
        CurveRow(b, layout, k);
    PhaseRows(b, layout);
    PlaceResonators(b, x);
    PlaceUnknowns(b);
    FillResponses(b, layout);
}

// The bases in use, one per rate, the heap's blocks they lie in, and the
// flag that holds them (their slots and users) for one acquire or release
// at a time.
constexpr int kBasisSlots = 8;
marblit_basis *bases[kBasisSlots];
void *basis_blocks[kBasisSlots];
char bases_held;

void ReleaseSlot(int slot) {
    marblit_release(basis_blocks[slot]);
    basis_blocks[slot] = nullptr;
    bases[slot] = nullptr;
}

} // namespace

marblit_basis *marblit_basis_acquire(const t_marblit *x) {
    const marblit_hold hold(bases_held);
    for (marblit_basis *b : bases)
        if (b && b->rate == x->sample_rate) {
            b->users = b->users + 1;
            return b;
        }
    int slot = 0;
    while (slot < kBasisSlots && bases[slot] && bases[slot]->users > 0)
        slot = slot + 1;
    if (slot == kBasisSlots)
        return nullptr;
    if (bases[slot]) // the one kept unused
        ReleaseSlot(slot);
    marblit_basis *b = static_cast<marblit_basis *>(
        marblit_allocate_aligned(sizeof(marblit_basis), basis_blocks[slot]));
    if (!b)
        return nullptr;
    b->rate = x->sample_rate;
    b->users = 1;
    MakeBasis(*b, x);
    bases[slot] = b;
    return b;
}

void marblit_basis_release(marblit_basis *basis) {
    if (!basis)
        return;
    const marblit_hold hold(bases_held);
    basis->users = basis->users - 1;
    if (basis->users > 0)
        return;
    // The last basis nobody uses is kept for the next DSP start at its rate
    // (a patch that goes back and forth between two rates); an older one goes.
    for (int slot = 0; slot < kBasisSlots; ++slot)
        if (bases[slot] && bases[slot] != basis && bases[slot]->users == 0)
            ReleaseSlot(slot);
}
