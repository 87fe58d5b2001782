// The refit's weighted least-squares solve, written once over the lane
// operations (an instruction set's lane set, simd/, or ScalarLanes, simd/lanes_scalar.h
// for the reference) and compiled once per instruction set. Include it only from
// fit.cpp and the vector routines' files, inside nothing.
//
// The unknowns are complex (fit.h): d and each resonator's residues
// r, s at its poles p and conj(p), with columns K[g][i] = 1/(1 - pole_i z_g^-1)
// at the grid points z_g and their conjugates. The weighted normal matrix
// N = K^H C^2 K (C the rows' weights) is never formed: with the poles on its
// diagonal, D = diag(pole),
//   N - D^H N D = v 1^T + 1 v^H - sigma 1 1^T,   v = K^H C^2 1, sigma = sum of C^2
// (each row's z_g^-1 has magnitude 1), so N_ij = (v_i + conj(v_j) - sigma)
// R_ji with R_ki = 1/(1 - pole_k conj(pole_i)) (the basis's table). Its
// Cholesky factor comes from that generator by the generalized Schur
// algorithm, a column per step at the cost of a few products per element:
//  1. Sums over the grid points in order (a point's conjugate adds the
//     conjugate of its partner column's term), for each pair of conjugate
//     unknowns i, i' at once (the partner's are the conjugates):
//     v_i = sum c_g^2 (conj(K[g][i]) + K[g][i']),
//     rhs_i = sum (c_g T_g) conj(K[g][i]) + conj(c_g T_g) K[g][i'], from
//     the basis's sums and differences of the pair's columns (SumRows).
//  2. The generator x_i = l a_i + m, y_i = l a_i - m with a_i = v_i - sigma/2,
//     l = 1/sqrt(sigma), m = sqrt(sigma)/2: x_i conj(x_j) - y_i conj(y_j)
//     = a_i + conj(a_j), and x and y of one size (no cancellation from a
//     lopsided pair).
//  3. Step k: a hyperbolic rotation rho = y_k / x_k, ch = sqrt(1 - |rho|^2)
//     of every row i >= k, in the stable mixed form
//       x'_i = (x_i - conj(rho) y_i) / ch,   y'_i = ch y_i - rho x'_i
//     (y'_k = 0, x'_k = x_k ch); with t_i = x'_i R_ki, column k of the
//     factor L_ik = scale_k t_i, scale_k = conj(x'_k) / L_kk, kept as t and
//     scale_k (the scale goes into the substitutions, a product per row
//     rather than per element), L_kk = sqrt((|x_k|^2 - |y_k|^2) R_kk); then
//     x_i = (conj(pole_i) - conj(pole_k)) t_i, y_i = y'_i for the next
//     step. The rows hold x and y over two scalar scales (Step), which take
//     the 1 / ch and ch, and t over the first, which goes into scale_k.
//     The forward substitution runs alongside: z_k = rhs_k / L_kk,
//     rhs_i = rhs_i - t_i (scale_k z_k). A step whose |rho| is not below 1
//     (a column the grid cannot tell from those before it) leaves its
//     unknown out: 0, its column of the factor 0.
//  4. The back substitution x_i = (z_i - sum over j > i of conj(L_ji) x_j) / L_ii,
//     each sum in four partial sums (element j - i - 1 into sum (j - i - 1)
//     mod 4, then (s0 + s1) + (s2 + s3)) times conj(scale_i); but the
//     residue at a pole p is the conjugate of the one at conj(p), found
//     just before it: half the rows take no sum.
//  5. When the fit asks for it (a target deeper than the sliders reach):
//     kRefinements steps of iterative refinement (Refine), each the
//     residual from the grid, its correction by the stored factor, added.
// Every element is formed by the same operations in the same order on
// every lane set: a vector only puts independent elements side by side, and
// the one split sum (4.) has the same four partial sums on every width. So
// the solution is the same bits on every path.
#include "accurate/fit.h"
#include "exact_each.h"
#include "simd/lanes_scalar.h"

namespace {

template <class L> struct FitLanes {
    static constexpr int W = L::kWidth;
    static constexpr int kRowGroup = 4;
    static constexpr int kPartialSums = 4;
    static constexpr int kPhaseVectors = 4; // the targets' phase sums side by side
    // |rho|^2 at or above this leaves the step's unknown out (well-posed
    // fits stay below 0.997).
    static constexpr double kLargestRotation = 1.0 - 1e-9;
    // Refinements of a deep fit: one leaves a -60 dB band up to 0.45 dB
    // off, depending on the factor's last digits; two, 0.11.
    static constexpr int kRefinements = 2;
    static_assert(kPartialSums % W == 0, "whole vectors of partial sums");

    // f(M{}, i) for i in [begin, end): vectors of L where they fit, single
    // elements by ScalarLanes at the ends (the same operations, so the same
    // bits).
    template <class F> static void Over(int begin, int end, F f) {
        int i = begin;
        for (; i < end && i % W != 0; ++i)
            f(ScalarLanes{}, i);
        for (; i + W <= end; i += W)
            f(L{}, i);
        for (; i < end; ++i)
            f(ScalarLanes{}, i);
    }

    // The unknowns in whole vectors: from the vector boundary at or below
    // i, up to the one at or above it (the arrays have room: kUnknownLimit
    // is whole vectors, and every table is zero beyond the unknowns).
    static_assert(kUnknownLimit % W == 0, "whole vectors of unknowns");
    static int VectorBelow(int i) { return i - i % W; }
    static int VectorAbove(int i) { return VectorBelow(i + W - 1); }

    static void Solve(const marblit_basis &b, marblit_fit_scratch &s) {
        Targets(b, s);
        Sums(b, s);
        Generator(b, s);
        ColumnScales scales;
        for (int k = 0; k < b.unknowns; ++k)
            Step(b, s, k, scales);
        Substitute(b, s);
        for (int r = 0; s.refine && r < kRefinements; ++r)
            Refine(b, s);
    }

    // 0. From the knots' targets (s.knot): each grid point's row weight (its
    // weight over the target's magnitude) and its row's target, the weight
    // times e^(j phase), the target's phase over its magnitude. A point's
    // level is the sum over its two knots in order; its phase the sum over
    // all knots in order.
    static void Targets(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.grid;
        for (int k = 0; k < n; ++k) {
            const int *m = b.curve_knot[k];
            const double *share = b.curve_share[k];
            const double level = (0.0 + share[0] * s.knot[m[0]]) + share[1] * s.knot[m[1]];
            s.grid_level[k] = -level * exact::kNeperPerDb;
        }
        // kPhaseVectors vectors of points at a time, so that their chains of
        // additions overlap; the rest a vector (or a point) at a time.
        int k = 0;
        for (; k + kPhaseVectors * W <= n; k += kPhaseVectors * W) {
            typename L::Doubles phase[kPhaseVectors];
            for (int v = 0; v < kPhaseVectors; ++v)
                phase[v] = L::Broadcast(0.0);
            for (int m = 0; m < b.knots; ++m) {
                const auto knot = L::Broadcast(s.knot[m]);
                for (int v = 0; v < kPhaseVectors; ++v)
                    phase[v] = L::Add(phase[v], L::Mul(L::Load(b.phase[m] + k + v * W), knot));
            }
            for (int v = 0; v < kPhaseVectors; ++v)
                L::Store(s.grid_phase + k + v * W, phase[v]);
        }
        Over(k, n, [&](auto v, int i) {
            using M = decltype(v);
            auto phase = M::Broadcast(0.0);
            for (int m = 0; m < b.knots; ++m)
                phase = M::Add(phase, M::Mul(M::Load(b.phase[m] + i), M::Broadcast(s.knot[m])));
            M::Store(s.grid_phase + i, phase);
        });
        ExactEach<L>::ExpShort(s.grid_level, s.grid_level, n);
        for (int k = 0; k < n; ++k)
            s.row_weight[k] = b.weight[k] * s.grid_level[k];
        // the phase's cosine into grid_phase, its sine into grid_level once used
        ExactEach<L>::SinCosShort(s.grid_phase, s.grid_level, s.grid_phase, n);
        for (int k = 0; k < n; ++k) {
            s.target[2 * k] = b.weight[k] * s.grid_phase[k];
            s.target[2 * k + 1] = b.weight[k] * s.grid_level[k];
        }
    }

    // 1. Into s.pair_v and s.pair_u, which 2. turns into the generator and rhs.
    static void Sums(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = VectorAbove(Pairs(b));
        for (int p = 0; p < n; ++p)
            s.pair_v_re[p] = s.pair_v_im[p] = s.pair_u_re[p] = s.pair_u_im[p] = 0.0;
        s.sigma = 0.0;
        GridSums<true>(b, s, [&](int g, double, double &vr, double &vi) {
            vr = s.target[2 * g];
            vi = s.target[2 * g + 1];
        });
    }
    static int Pairs(const marblit_basis &b) { return 1 + b.resonators; }
    // The sums over the grid points in groups of kRowGroup (a short last
    // group repeats its first point with weight 0): into s.pair_u those of
    // the rhs, value(g, c, re, im) a point's complex value; with kWeights
    // into s.pair_v those of v and into s.sigma those of c^2.
    template <bool kWeights, class Value>
    static void GridSums(const marblit_basis &b, marblit_fit_scratch &s, Value value) {
        for (int g0 = 0; g0 < b.grid; g0 += kRowGroup) {
            int row[kRowGroup];
            double c2[kRowGroup], tr[kRowGroup], ti[kRowGroup];
            for (int e = 0; e < kRowGroup; ++e) {
                const bool real = g0 + e < b.grid;
                row[e] = real ? g0 + e : g0;
                const double c = real ? s.row_weight[g0 + e] : 0.0;
                double vr, vi;
                value(row[e], c, vr, vi);
                c2[e] = kWeights ? c * c : 0.0;
                tr[e] = c * vr;
                ti[e] = c * vi;
                if (kWeights)
                    s.sigma = s.sigma + c2[e];
            }
            Over(0, VectorAbove(Pairs(b)),
                 [&](auto m, int p) { SumRows<kWeights>(b, s, m, p, row, c2, tr, ti); });
        }
    }
    // Adds a group of rows' terms to the pairs' sums. With the pair's sum
    // A + jB and difference C + jE of columns at a point, its row value
    // t = tr + j ti and weight c^2 (the conjugate point's terms are the
    // partner column's conjugates):
    //   v   += c^2 (conj(K_i) + K_j)       = c^2 (A - jE)
    //   rhs += t conj(K_i) + conj(t) K_j   = (tr A + ti B) + j (ti C - tr E)
    template <bool kWeights, class M>
    __attribute__((always_inline)) static void
    SumRows(const marblit_basis &b, marblit_fit_scratch &s, M, int p, const int (&row)[kRowGroup],
            const double (&c2)[kRowGroup], const double (&tr)[kRowGroup],
            const double (&ti)[kRowGroup]) {
        auto vr = M::Load(s.pair_v_re + p), vi = M::Load(s.pair_v_im + p);
        auto ur = M::Load(s.pair_u_re + p), ui = M::Load(s.pair_u_im + p);
        for (int e = 0; e < kRowGroup; ++e) {
            const auto sum_r = M::Load(b.pair_sum_re[row[e]] + p);
            const auto diff_i = M::Load(b.pair_diff_im[row[e]] + p);
            const auto tre = M::Broadcast(tr[e]), tie = M::Broadcast(ti[e]);
            if (kWeights) {
                const auto c = M::Broadcast(c2[e]);
                vr = M::Add(vr, M::Mul(c, sum_r));
                vi = M::Sub(vi, M::Mul(c, diff_i));
            }
            const auto sum_i = M::Load(b.pair_sum_im[row[e]] + p);
            const auto diff_r = M::Load(b.pair_diff_re[row[e]] + p);
            ur = M::Add(ur, M::Add(M::Mul(tre, sum_r), M::Mul(tie, sum_i)));
            ui = M::Add(ui, M::Sub(M::Mul(tie, diff_r), M::Mul(tre, diff_i)));
        }
        if (kWeights) {
            M::Store(s.pair_v_re + p, vr);
            M::Store(s.pair_v_im + p, vi);
        }
        M::Store(s.pair_u_re + p, ur);
        M::Store(s.pair_u_im + p, ui);
    }

    // 2. Scalar: a few operations per unknown. The conjugate half of the
    // grid doubles sigma.
    static void Generator(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        for (int i = n; i < VectorAbove(n); ++i) // the steps' padding (Step)
            s.x_re[i] = s.x_im[i] = s.y_re[i] = s.y_im[i] = s.rhs_re[i] = s.rhs_im[i] = 0.0;
        const double half_sigma = s.sigma;
        const double sigma = half_sigma + half_sigma;
        const double root = __builtin_sqrt(sigma);
        const double l = 1.0 / root, m = 0.5 * root;
        for (int p = 0; p < Pairs(b); ++p) {
            const int i = marblit_pair_unknown(p), j = b.partner[i];
            const double vr = s.pair_v_re[p], vi = s.pair_v_im[p];
            // The partner's v and rhs are the conjugates.
            const double ar = vr - half_sigma;
            s.x_re[i] = l * ar + m;
            s.y_re[i] = l * ar - m;
            s.x_im[i] = s.y_im[i] = l * vi;
            if (j != i) {
                s.x_re[j] = s.x_re[i];
                s.y_re[j] = s.y_re[i];
                s.x_im[j] = s.y_im[j] = -(l * vi);
            }
        }
        PairsRhs(b, s);
    }
    // The pairs' rhs sums into rhs: the partner's is the conjugate.
    static void PairsRhs(const marblit_basis &b, marblit_fit_scratch &s) {
        for (int p = 0; p < Pairs(b); ++p) {
            const int i = marblit_pair_unknown(p), j = b.partner[i];
            const double ur = s.pair_u_re[p], ui = s.pair_u_im[p];
            s.rhs_re[i] = ur;
            s.rhs_im[i] = ui;
            if (j != i) {
                s.rhs_re[j] = ur;
                s.rhs_im[j] = -ui;
            }
        }
    }

    // 3. The generator's columns are kept scaled, x = scale x_row and
    // y = scale ratio y_row, so that a rotation's 1 / ch and ch go into
    // the scales instead of into every row. The rows' own update needs only
    // ratio and its inverse, each kept as its own product (ratio ch^2 and
    // inverse / ch^2, both from |x_k|^2 and |y_k|^2 without waiting for the
    // root of ch, so that the next step's rows are ready sooner; no
    // division joins the chain between steps).
    struct ColumnScales {
        double scale = 1.0, ratio = 1.0, inverse_ratio = 1.0;
    };
    static void Step(const marblit_basis &b, marblit_fit_scratch &s, int k, ColumnScales &g) {
        const int n = b.unknowns;
        const double y_scale = g.scale * g.ratio;
        const double xr = g.scale * s.x_re[k], xi = g.scale * s.x_im[k];
        const double yr = y_scale * s.y_re[k], yi = y_scale * s.y_im[k];
        const double nx = xr * xr + xi * xi, ny = yr * yr + yi * yi;
        const double inverse_nx = 1.0 / nx;
        const double share = ny * inverse_nx; // |rho|^2
        s.left_out[k] = false;
        if (!(nx > 0.0 && share < kLargestRotation)) {
            LeaveOut(s, k, n);
            return;
        }
        // |x'_k|^2 = nx - ny = nx ch^2 (x'_k = x_k ch, y'_k = 0): the pivot
        // comes straight from x_k and y_k.
        const double gap = nx - ny;
        const double pivot = __builtin_sqrt(gap * b.reciprocal_re[k][k]);
        if (!(pivot > 0.0)) {
            LeaveOut(s, k, n);
            return;
        }
        const double rho_r = (yr * xr + yi * xi) * inverse_nx;
        const double rho_i = (yi * xr - yr * xi) * inverse_nx;
        const double expand = nx / gap; // 1 / ch^2
        // x' = (x - conj(rho) y) / ch, y' = ch y - rho x' on the rows:
        // x'_row = x_row - conj(rho) ratio y_row, with scale / ch;
        // y'_row = y_row - rho (inverse ratio / ch^2) x'_row, with ratio ch^2.
        const double ar = rho_r * g.ratio, ai = rho_i * g.ratio;
        const double to_y = g.inverse_ratio * expand;
        const double br = rho_r * to_y, bi = rho_i * to_y;
        // L_ik = scale_k t_i, scale_k = conj(x'_k) / L_kk, with t_i = x'_i R_ki
        // = (scale / ch) t_row_i: conj(x_k) ch (scale / ch) / L_kk.
        const double inverse_pivot = 1.0 / pivot;
        const double column = g.scale * inverse_pivot;
        const double cr = xr * column, ci = -(xi * column);
        const double zr = s.rhs_re[k] * inverse_pivot, zi = s.rhs_im[k] * inverse_pivot;
        // L_ik z_k = t_i (scale_k z_k)
        const double wr = cr * zr - ci * zi, wi = cr * zi + ci * zr;
        g.scale = g.scale * __builtin_sqrt(expand);
        g.ratio = g.ratio * (gap * inverse_nx);
        g.inverse_ratio = to_y;
        s.scale_re[k] = cr;
        s.scale_im[k] = ci;
        s.pivot[k] = pivot;
        s.rhs_re[k] = zr;
        s.rhs_im[k] = zi;
        const double pr = b.pole_re[k], pi = b.pole_im[k];
        double *lr = s.lower_re[k], *li = s.lower_im[k];
        // The rows after k in whole vectors: the first may begin at rows up
        // to k, done, whose x and y are not read again and whose z are put
        // back after it; the last ends in the padding.
        const int first = VectorBelow(k + 1), done = k + 1 - first;
        double keep_re[W], keep_im[W];
        for (int e = 0; e < W; ++e) {
            keep_re[e] = s.rhs_re[first + e];
            keep_im[e] = s.rhs_im[first + e];
        }
        Over(first, VectorAbove(n), [&](auto m, int i) {
            using M = decltype(m);
            const auto x_r = M::Load(s.x_re + i), x_i = M::Load(s.x_im + i);
            const auto y_r = M::Load(s.y_re + i), y_i = M::Load(s.y_im + i);
            const auto a_r = M::Broadcast(ar), a_i = M::Broadcast(ai);
            const auto nr = M::Sub(x_r, M::Add(M::Mul(a_r, y_r), M::Mul(a_i, y_i)));
            const auto ni = M::Sub(x_i, M::Sub(M::Mul(a_r, y_i), M::Mul(a_i, y_r)));
            const auto b_r = M::Broadcast(br), b_i = M::Broadcast(bi);
            M::Store(s.y_re + i, M::Sub(y_r, M::Sub(M::Mul(b_r, nr), M::Mul(b_i, ni))));
            M::Store(s.y_im + i, M::Sub(y_i, M::Add(M::Mul(b_r, ni), M::Mul(b_i, nr))));
            // t = x' R_ki, the factor's column unscaled
            const auto kr = M::Load(b.reciprocal_re[k] + i), ki = M::Load(b.reciprocal_im[k] + i);
            const auto tr = M::Sub(M::Mul(nr, kr), M::Mul(ni, ki));
            const auto ti = M::Add(M::Mul(nr, ki), M::Mul(ni, kr));
            M::Store(lr + i, tr);
            M::Store(li + i, ti);
            // x = (conj(pole_i) - conj(pole_k)) t
            const auto er = M::Sub(M::Load(b.pole_re + i), M::Broadcast(pr));
            const auto ei = M::Sub(M::Broadcast(pi), M::Load(b.pole_im + i));
            M::Store(s.x_re + i, M::Sub(M::Mul(er, tr), M::Mul(ei, ti)));
            M::Store(s.x_im + i, M::Add(M::Mul(er, ti), M::Mul(ei, tr)));
            // rhs = rhs - L_ik z_k
            const auto wvr = M::Broadcast(wr), wvi = M::Broadcast(wi);
            M::Store(s.rhs_re + i,
                     M::Sub(M::Load(s.rhs_re + i), M::Sub(M::Mul(tr, wvr), M::Mul(ti, wvi))));
            M::Store(s.rhs_im + i,
                     M::Sub(M::Load(s.rhs_im + i), M::Add(M::Mul(tr, wvi), M::Mul(ti, wvr))));
        });
        for (int e = 0; e < W; ++e) {
            s.rhs_re[first + e] = e < done ? keep_re[e] : s.rhs_re[first + e];
            s.rhs_im[first + e] = e < done ? keep_im[e] : s.rhs_im[first + e];
        }
    }
    // An unknown left out: 0, its column of the factor 0 (pivot 1).
    static void LeaveOut(marblit_fit_scratch &s, int k, int n) {
        for (int i = k; i < n; ++i)
            s.lower_re[k][i] = s.lower_im[k][i] = 0.0;
        s.scale_re[k] = s.scale_im[k] = 0.0;
        s.pivot[k] = 1.0;
        s.rhs_re[k] = s.rhs_im[k] = 0.0;
        s.left_out[k] = true;
    }

    // 5. One step of iterative refinement: the solution made what the
    // coefficients take (d real; each conjugate pole's residue is already
    // the conjugate of its partner's, by the back substitution), its
    // weighted residual at the grid points,
    // that residual's normal equations' right-hand side (as 1. and 2.
    // form rhs), and the correction solved by the factor (forward and back
    // substitution), added. The residual comes from the grid, not from the
    // factor, so the digits the factor lost on a hard fit are won back.
    static void Refine(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        s.solution_im[0] = 0.0;
        Model(b, s);
        for (int p = 0; p < VectorAbove(Pairs(b)); ++p)
            s.pair_u_re[p] = s.pair_u_im[p] = 0.0;
        // c T - c K x: the target row is already c T.
        GridSums<false>(b, s, [&](int g, double c, double &vr, double &vi) {
            vr = s.target[2 * g] - c * s.model_re[g];
            vi = s.target[2 * g + 1] - c * s.model_im[g];
        });
        PairsRhs(b, s);
        for (int i = 0; i < n; ++i) {
            s.first_re[i] = s.solution_re[i];
            s.first_im[i] = s.solution_im[i];
        }
        Forward(b, s);
        Substitute(b, s);
        for (int i = 0; i < n; ++i) {
            s.solution_re[i] = s.first_re[i] + s.solution_re[i];
            s.solution_im[i] = s.first_im[i] + s.solution_im[i];
        }
    }
    // K x at every grid point: the sum over the unknowns in order, a point
    // a lane (the basis's columns by unknown).
    static void Model(const marblit_basis &b, marblit_fit_scratch &s) {
        for (int g = 0; g < b.grid; ++g)
            s.model_re[g] = s.model_im[g] = 0.0;
        for (int i = 0; i < b.unknowns; ++i) {
            const double *kr = b.column_re[i], *ki = b.column_im[i];
            const double xr = s.solution_re[i], xi = s.solution_im[i];
            Over(0, b.grid, [&](auto m, int g) {
                using M = decltype(m);
                const auto k_r = M::Load(kr + g), k_i = M::Load(ki + g);
                const auto x_r = M::Broadcast(xr), x_i = M::Broadcast(xi);
                M::Store(s.model_re + g, M::Add(M::Load(s.model_re + g),
                                                M::Sub(M::Mul(k_r, x_r), M::Mul(k_i, x_i))));
                M::Store(s.model_im + g, M::Add(M::Load(s.model_im + g),
                                                M::Add(M::Mul(k_r, x_i), M::Mul(k_i, x_r))));
            });
        }
    }
    // L z = rhs, z into rhs (a left-out unknown's z is 0), as the steps
    // form it.
    static void Forward(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        for (int k = 0; k < n; ++k) {
            if (s.left_out[k]) {
                s.rhs_re[k] = s.rhs_im[k] = 0.0;
                continue;
            }
            const double inverse_pivot = 1.0 / s.pivot[k];
            const double zr = s.rhs_re[k] * inverse_pivot, zi = s.rhs_im[k] * inverse_pivot;
            const double cr = s.scale_re[k], ci = s.scale_im[k];
            const double wr = cr * zr - ci * zi, wi = cr * zi + ci * zr;
            s.rhs_re[k] = zr;
            s.rhs_im[k] = zi;
            const double *lr = s.lower_re[k], *li = s.lower_im[k];
            Over(k + 1, n, [&](auto m, int i) {
                using M = decltype(m);
                const auto tr = M::Load(lr + i), ti = M::Load(li + i);
                const auto wvr = M::Broadcast(wr), wvi = M::Broadcast(wi);
                M::Store(s.rhs_re + i,
                         M::Sub(M::Load(s.rhs_re + i), M::Sub(M::Mul(tr, wvr), M::Mul(ti, wvi))));
                M::Store(s.rhs_im + i,
                         M::Sub(M::Load(s.rhs_im + i), M::Add(M::Mul(tr, wvi), M::Mul(ti, wvr))));
            });
        }
    }

    // 4.
    static void Substitute(const marblit_basis &b, marblit_fit_scratch &s) {
        const int n = b.unknowns;
        for (int i = n - 1; i >= 0; --i) {
            const int j = b.partner[i];
            if (j > i) {
                // the residue at p: the conjugate of the one at conj(p)
                s.solution_re[i] = s.solution_re[j];
                s.solution_im[i] = -s.solution_im[j];
                continue;
            }
            double dot_r, dot_i;
            Dot(s.lower_re[i], s.lower_im[i], s.solution_re, s.solution_im, i + 1, n, dot_r, dot_i);
            // conj(L_ji) = conj(scale_i) conj(t_j)
            const double cr = s.scale_re[i], ci = s.scale_im[i];
            const double sum_r = cr * dot_r + ci * dot_i, sum_i = cr * dot_i - ci * dot_r;
            const double pivot = s.pivot[i];
            s.solution_re[i] = (s.rhs_re[i] - sum_r) / pivot;
            s.solution_im[i] = (s.rhs_im[i] - sum_i) / pivot;
        }
    }
    // sum over j in [begin, end) of conj(a_j) x_j, in kPartialSums partial sums.
    static void Dot(const double *ar, const double *ai, const double *xr, const double *xi,
                    int begin, int end, double &sum_r, double &sum_i) {
        using D = typename L::Doubles;
        constexpr int kVectors = kPartialSums / W;
        D pr[kVectors], pi[kVectors];
        for (int v = 0; v < kVectors; ++v)
            pr[v] = pi[v] = L::Broadcast(0.0);
        int j = begin;
        for (; j + kPartialSums <= end; j += kPartialSums)
            for (int v = 0; v < kVectors; ++v) {
                const int e = j + v * W;
                const D a_r = L::Load(ar + e), a_i = L::Load(ai + e);
                const D x_r = L::Load(xr + e), x_i = L::Load(xi + e);
                pr[v] = L::Add(pr[v], L::Add(L::Mul(a_r, x_r), L::Mul(a_i, x_i)));
                pi[v] = L::Add(pi[v], L::Sub(L::Mul(a_r, x_i), L::Mul(a_i, x_r)));
            }
        double partial_r[kPartialSums], partial_i[kPartialSums];
        for (int v = 0; v < kVectors; ++v) {
            L::Store(partial_r + v * W, pr[v]);
            L::Store(partial_i + v * W, pi[v]);
        }
        for (int e = 0; j < end; ++j, ++e) {
            partial_r[e] = partial_r[e] + (ar[j] * xr[j] + ai[j] * xi[j]);
            partial_i[e] = partial_i[e] + (ar[j] * xi[j] - ai[j] * xr[j]);
        }
        sum_r = Tree(partial_r);
        sum_i = Tree(partial_i);
    }
    // The partial sums added in pairs, neighbours first: ((p0 + p1) + (p2 + p3)) + ...
    static double Tree(double (&p)[kPartialSums]) {
        for (int half = kPartialSums / 2; half >= 1; half /= 2)
            for (int e = 0; e < half; ++e)
                p[e] = p[2 * e] + p[2 * e + 1];
        return p[0];
    }
};

} // namespace
