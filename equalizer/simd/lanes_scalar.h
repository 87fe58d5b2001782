// The reference's "vectors": one double each, for the lane templates that
// have a scalar reference (the fit's solve, the analyzer's bands). Included,
// like those templates, only by the files that compile them.
#ifndef MARBLIT_SIMD_LANES_SCALAR_H
#define MARBLIT_SIMD_LANES_SCALAR_H

namespace {

struct ScalarLanes {
    using Doubles = double;
    static constexpr int kWidth = 1;
    static double Load(const double *p) { return *p; }
    static void Store(double *p, double v) { *p = v; }
    static double Broadcast(double v) { return v; }
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, double b) { return a * b; }
    static double Div(double a, double b) { return a / b; }
};

} // namespace

#endif // MARBLIT_SIMD_LANES_SCALAR_H
