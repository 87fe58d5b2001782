// The "curve" message's levels (curve.h).
#include "curve.h"
#include "exact_math.h"
#include "messages.h"

namespace {

// The normal equations of the least-squares fit: the tridiagonal matrix
// (its diagonal and the element right of it) and the right-hand side.
struct Normal {
    double diagonal[kBandCount];
    double upper[kBandCount];
    double right[kBandCount];
    double knot[kBandCount]; // log2 of each centre
};

// Point v = log2 f's row over the levels: its two neighbouring centres i
// and i + 1 with weights 1 - w and w (beyond the outer centres, the outer
// level alone).
void Row(const Normal &n, double v, int &i, double &w) {
    if (v <= n.knot[0]) {
        i = 0;
        w = 0.0;
        return;
    }
    if (v >= n.knot[kBandCount - 1]) {
        i = kBandCount - 2;
        w = 1.0;
        return;
    }
    i = 0;
    while (v >= n.knot[i + 1])
        i = i + 1;
    w = (v - n.knot[i]) / (n.knot[i + 1] - n.knot[i]);
}

// Point v with the value e added to the normal equations: its row to the
// matrix, its row times e to the right-hand side.
void AddPoint(Normal &n, double v, double e) {
    int i;
    double w;
    Row(n, v, i, w);
    const double u = 1.0 - w;
    n.diagonal[i] = n.diagonal[i] + u * u;
    n.upper[i] = n.upper[i] + u * w;
    n.diagonal[i + 1] = n.diagonal[i + 1] + w * w;
    n.right[i] = n.right[i] + u * e;
    n.right[i + 1] = n.right[i + 1] + w * e;
}

// Each point of the curve in argv (checked) from `low` to `high` (log2 Hz)
// in order, as curve.h says: visit(v, g) with v = log2 f and g its gain.
template <typename Visit>
void ForEachPoint(int argc, const t_atom *argv, double low, double high, Visit visit) {
    // The points every kCurveStep octaves after v0 and before v1, on the line
    // between (v0, g0) and (v1, g1).
    const auto between = [&](double v0, double g0, double v1, double g1) {
        for (int j = 1;; ++j) {
            const double v = v0 + double(j) * kCurveStep;
            if (!(v < v1))
                return;
            if (v >= low && v <= high)
                visit(v, g0 + (g1 - g0) * ((v - v0) / (v1 - v0)));
        }
    };
    double v0 = exact::Log2(double(argv[0].a_w.w_float));
    double g0 = double(argv[1].a_w.w_float);
    // Below the first point the curve holds its gain, from the range's low
    // end (itself a point when the curve starts above it).
    if (v0 > low) {
        visit(low, g0);
        between(low, g0, v0, g0);
    }
    for (int k = 0; k < argc / 2; ++k) {
        const double v = k == 0 ? v0 : exact::Log2(double(argv[2 * k].a_w.w_float));
        const double g = double(argv[2 * k + 1].a_w.w_float);
        if (k > 0)
            between(v0, g0, v, g);
        if (v >= low && v <= high)
            visit(v, g);
        v0 = v;
        g0 = g;
    }
    // Above the last point, its gain up to the range's high end.
    if (v0 < high) {
        between(v0, g0, high, g0);
        visit(high, g0);
    }
}

// The tridiagonal system solved by elimination from the first row down,
// then substitution up. Every diagonal holds at least the weight of the
// points near its centre (kCurveStep is well below a band's third of an
// octave), so no pivot is zero.
void Solve(Normal &n, double *solution) {
    double upper[kBandCount], right[kBandCount];
    double pivot = n.diagonal[0];
    upper[0] = n.upper[0] / pivot;
    right[0] = n.right[0] / pivot;
    for (int i = 1; i < kBandCount; ++i) {
        pivot = n.diagonal[i] - n.upper[i - 1] * upper[i - 1];
        upper[i] = n.upper[i] / pivot;
        right[i] = (n.right[i] - n.upper[i - 1] * right[i - 1]) / pivot;
    }
    solution[kBandCount - 1] = right[kBandCount - 1];
    for (int i = kBandCount - 2; i >= 0; --i)
        solution[i] = right[i] - upper[i] * solution[i + 1];
}

marblit_curve_fault Check(int argc, const t_atom *argv) {
    if (argc % 2 != 0)
        return kCurveOdd;
    if (argc < 4)
        return kCurveFew;
    for (int k = 0; k < argc; ++k)
        if (!marblit_finite_number(argv[k]))
            return kCurveNotNumber;
    for (int k = 0; k < argc; k += 2) {
        if (!(argv[k].a_w.w_float > 0))
            return kCurveNotPositive;
        if (k > 0 && !(argv[k].a_w.w_float > argv[k - 2].a_w.w_float))
            return kCurveNotRising;
    }
    return kCurveFine;
}

// The levels held to kCurveLowest..kCurveHighest, as floats; one within
// 1e-9 dB of 0 is 0 (the solve's rounding leaves traces of 1e-15 dB, which
// a float would keep).
void Hold(const double *level, float *levels) {
    for (int i = 0; i < kBandCount; ++i)
        levels[i] = level[i] < double(kCurveLowest)       ? kCurveLowest
                    : level[i] > double(kCurveHighest)    ? kCurveHighest
                    : level[i] > -1e-9 && level[i] < 1e-9 ? 0.0f
                                                          : float(level[i]);
}

} // namespace

marblit_curve_fault marblit_curve_levels(const float *centres, int argc, const t_atom *argv,
                                         float *levels) {
    const marblit_curve_fault fault = Check(argc, argv);
    if (fault != kCurveFine)
        return fault;
    Normal n{};
    for (int i = 0; i < kBandCount; ++i)
        n.knot[i] = exact::Log2(double(centres[i]));
    const double low = exact::Log2(kCurveLow), high = exact::Log2(kCurveHigh);
    ForEachPoint(argc, argv, low, high, [&](double v, double g) { AddPoint(n, v, g); });
    double level[kBandCount];
    Solve(n, level);
    Hold(level, levels);
    return kCurveFine;
}

const char *marblit_curve_fault_text(marblit_curve_fault fault) {
    // In marblit_curve_fault's order.
    static const char *const kTexts[] = {
        "is fine",
        "takes frequency and gain pairs (Hz dB): an odd count of numbers",
        "takes at least two frequency and gain pairs (Hz dB)",
        "takes frequency and gain pairs (Hz dB): one is not a finite number",
        "takes frequencies above 0 Hz",
        "takes frequencies that rise from pair to pair",
    };
    return kTexts[fault];
}
