// The refit's weighted least-squares solve, written once over the lane
// operations (filter_bank_lanes.h's lane sets, or ScalarLanes below for the
// reference) and compiled once per instruction set. Include it only from
// section_fit.cpp and the vector routines' files, inside nothing.
//
// Every element is formed by the same operations in the same order on
// every lane set: a vector only puts independent elements side by side
// (columns j of one row), never splits a sum. So the solution is the same
// bits on every path.
//  1. The normal equations, upper triangle: normal[i][j] is the sum over
//     rows r, in order, of (w_r^2 M[r][i]) M[r][j], and rhs[i] that of
//     (w_r t_r) M[r][i], with w_r the row's weight (its grid point's weight
//     over the target's magnitude) and t_r its target. Rows are taken
//     kRowGroup at a time, each element's sum still in row order.
//  2. Cholesky U^T U in place, row by row: row i's elements take, in order
//     of j, row[k] = row[k] - U[j][i] U[j][k]. A pivot that is not positive (a
//     column the grid cannot tell from the others, or a padding column)
//     becomes kSmallestPivot, so the solve stays finite.
//  3. The two substitutions, each sum in order.
#include "section_fit.h"

namespace {

// The reference's "vectors": one double.
struct ScalarLanes {
    using Doubles = double;
    static constexpr int kWidth = 1;
    static double Load(const double *p) { return *p; }
    static void Store(double *p, double v) { *p = v; }
    static double Broadcast(double v) { return v; }
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, double b) { return a * b; }
};

template <class L> struct FitLanes {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kRowGroup = 8;
    static constexpr double kSmallestPivot = 1e-6;
    static_assert(kUnknownLimit % 4 == 0, "rows of whole vectors");

    static void Solve(const marblit_basis &b, marblit_fit_scratch &s) {
        Normal(b, s);
        Factor(b, s);
        Substitute(b, s);
    }

    // 1.
    static void Normal(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        for (int i = 0; i < n; ++i) {
            s.rhs[i] = 0.0;
            for (int j = 0; j < n; ++j)
                s.normal[i][j] = 0.0;
        }
        for (int r0 = 0; r0 < b.rows; r0 += kRowGroup) {
            const double *rows[kRowGroup];
            double weight[kRowGroup], target[kRowGroup];
            for (int g = 0; g < kRowGroup; ++g) {
                // A short last group repeats its first row with weight 0.
                const bool real = r0 + g < b.rows;
                const int r = real ? r0 + g : r0;
                rows[g] = b.by_row[r];
                const double w = real ? s.row_weight[r / 2] : 0.0;
                weight[g] = w * w;
                target[g] = w * s.target[r];
            }
            for (int i = 0; i < n; ++i)
                NormalRow(s, rows, weight, target, i, n);
        }
    }
    __attribute__((always_inline)) static void
    NormalRow(marblit_fit_scratch &s, const double *const (&rows)[kRowGroup],
              const double (&weight)[kRowGroup], const double (&target)[kRowGroup], int i, int n) {
        double wi[kRowGroup];
        D wv[kRowGroup];
        for (int g = 0; g < kRowGroup; ++g) {
            wi[g] = weight[g] * rows[g][i];
            wv[g] = L::Broadcast(wi[g]);
        }
        double *const out = s.normal[i];
        int j = i;
        for (; j % W != 0; ++j) {
            double v = out[j];
            for (int g = 0; g < kRowGroup; ++g)
                v = v + wi[g] * rows[g][j];
            out[j] = v;
        }
        for (; j < n; j += W) {
            D v = L::Load(out + j);
#pragma GCC unroll 8
            for (int g = 0; g < kRowGroup; ++g)
                v = L::Add(v, L::Mul(wv[g], L::Load(rows[g] + j)));
            L::Store(out + j, v);
        }
        double v = s.rhs[i];
        for (int g = 0; g < kRowGroup; ++g)
            v = v + target[g] * rows[g][i];
        s.rhs[i] = v;
    }

    // 2. Row by row, each element's updates from the rows above in order
    // (the order of the right-looking form, row[k] - U[j][i] U[j][k] for
    // j = 0, 1, ...), the sum held in a register across them.
    static void Factor(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        double(*a)[kUnknownLimit] = s.normal;
        for (int i = 0; i < n; ++i) {
            UpdateRow(a, i, n);
            const double pivot = a[i][i] > 0.0 ? __builtin_sqrt(a[i][i]) : kSmallestPivot;
            a[i][i] = pivot;
            for (int k = i + 1; k < n; ++k)
                a[i][k] = a[i][k] / pivot;
        }
    }
    __attribute__((always_inline)) static void UpdateRow(double (*a)[kUnknownLimit], int i, int n) {
        int k = i;
        for (; k % W != 0; ++k) {
            double v = a[i][k];
            for (int j = 0; j < i; ++j)
                v = v - a[j][i] * a[j][k];
            a[i][k] = v;
        }
        for (; k < n; k += W) {
            D v = L::Load(a[i] + k);
            for (int j = 0; j < i; ++j)
                v = L::Sub(v, L::Mul(L::Broadcast(a[j][i]), L::Load(a[j] + k)));
            L::Store(a[i] + k, v);
        }
    }

    // 3.
    static void Substitute(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        const double(*a)[kUnknownLimit] = s.normal;
        double *x = s.solution;
        for (int i = 0; i < n; ++i) {
            double v = s.rhs[i];
            for (int k = 0; k < i; ++k)
                v = v - a[k][i] * x[k];
            x[i] = v / a[i][i];
        }
        for (int i = n - 1; i >= 0; --i) {
            double v = x[i];
            for (int k = i + 1; k < n; ++k)
                v = v - a[i][k] * x[k];
            x[i] = v / a[i][i];
        }
    }
};

} // namespace
