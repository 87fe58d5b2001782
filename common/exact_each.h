// exact_math.h's Exp and SinCosAny of many numbers at once, written over a
// lane set (the equalizer's simd/: Load, Store, Broadcast, Add, Sub, Mul,
// Div on L::Doubles of L::kWidth lanes) and compiled with the routines of
// each instruction set. Each number goes through the same operations in
// the same order as one at a time (exact_steps.h): the reductions and the
// powers of two one number at a time, the series' Horner steps, where the
// divisions are, kVectors vectors side by side so that their chains of
// dependent steps overlap. A vector only puts independent numbers side by
// side, so every lane set gives the one at a time's bits. ExpShort and
// SinCosShort are shorter series, which only the fit's targets take, the
// same bits on every lane set too. Include it only from the files that
// compile such templates, inside nothing.
#ifndef MARBLIT_EXACT_EACH_H
#define MARBLIT_EXACT_EACH_H

#include "exact_steps.h"

namespace {

template <class L> struct ExactEach {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kVectors = 4;          // side by side
    static constexpr int kGroup = kVectors * W; // numbers a group

    // Exp of each of x[0..n) into out (which may be x).
    static void Exp(const double *x, double *out, int n) { ExpBy<false>(x, out, n); }
    // SinCosAny of each of w[0..n) into sine and cosine (either may be w).
    static void SinCosAny(const double *w, double *sine, double *cosine, int n) {
        SinCosBy<false>(w, sine, cosine, n);
    }
    // The same by the shorter series (exact_steps.h): within a few ulp of
    // Exp and SinCosAny, at a fraction of their cost.
    static void ExpShort(const double *x, double *out, int n) { ExpBy<true>(x, out, n); }
    static void SinCosShort(const double *w, double *sine, double *cosine, int n) {
        SinCosBy<true>(w, sine, cosine, n);
    }

  private:
    template <bool kShort> static void ExpBy(const double *x, double *out, int n) {
        for (int i = 0; i < n; i += kGroup) {
            const int count = n - i < kGroup ? n - i : kGroup;
            // A short last group is padded with zeros, whose results are not kept.
            double r[kGroup], series[kGroup];
            int power[kGroup];
            for (int e = 0; e < kGroup; ++e)
                power[e] = exact::ExpReduce(e < count ? x[i + e] : 0.0, r[e]);
            D sv[kVectors], rv[kVectors];
            for (int v = 0; v < kVectors; ++v)
                rv[v] = L::Load(r + v * W);
            ExpSeries<kShort>(sv, rv);
            for (int v = 0; v < kVectors; ++v)
                L::Store(series + v * W, sv[v]);
            for (int e = 0; e < count; ++e)
                out[i + e] = exact::ExpScale(series[e], power[e]);
        }
    }
    template <bool kShort> static void ExpSeries(D (&sv)[kVectors], const D (&rv)[kVectors]) {
        if constexpr (kShort) {
            for (int v = 0; v < kVectors; ++v)
                sv[v] = L::Broadcast(exact::kInverseFactorials.of[exact::kShortExpTerms]);
            for (int k = exact::kShortExpTerms - 1; k >= 0; --k) {
                const D c = L::Broadcast(exact::kInverseFactorials.of[k]);
                for (int v = 0; v < kVectors; ++v)
                    sv[v] = L::Add(c, L::Mul(sv[v], rv[v]));
            }
        } else {
            const D one = L::Broadcast(1.0);
            for (int v = 0; v < kVectors; ++v)
                sv[v] = one;
            for (int k = exact::kExpTerms; k >= 1; --k) {
                const D divisor = L::Broadcast(double(k));
                for (int v = 0; v < kVectors; ++v)
                    sv[v] = L::Add(one, L::Div(L::Mul(sv[v], rv[v]), divisor));
            }
        }
    }

    template <bool kShort>
    static void SinCosBy(const double *w, double *sine, double *cosine, int n) {
        for (int i = 0; i < n; i += kGroup) {
            const int count = n - i < kGroup ? n - i : kGroup;
            double t[kGroup], c[kGroup], s[kGroup];
            bool negative[kGroup];
            for (int e = 0; e < kGroup; ++e)
                t[e] =
                    exact::TurnReduce(e < count ? w[i + e] : 0.0, negative[e]) - exact::kPi / 2.0;
            D tv[kVectors], t2[kVectors], cv[kVectors], sv[kVectors];
            for (int v = 0; v < kVectors; ++v) {
                tv[v] = L::Load(t + v * W);
                t2[v] = L::Mul(tv[v], tv[v]);
            }
            SinCosSeries<kShort>(cv, sv, t2);
            for (int v = 0; v < kVectors; ++v) {
                L::Store(c + v * W, cv[v]);
                L::Store(s + v * W, L::Mul(tv[v], sv[v]));
            }
            for (int e = 0; e < count; ++e) {
                sine[i + e] = negative[e] ? -c[e] : c[e];
                cosine[i + e] = -s[e];
            }
        }
    }
    // cos t into cv, sin t / t into sv, from t^2.
    template <bool kShort>
    static void SinCosSeries(D (&cv)[kVectors], D (&sv)[kVectors], const D (&t2)[kVectors]) {
        if constexpr (kShort) {
            for (int v = 0; v < kVectors; ++v) {
                cv[v] = L::Broadcast(exact::AlternatingCoefficient(exact::kShortCosTop));
                sv[v] = L::Broadcast(exact::AlternatingCoefficient(exact::kShortSinTop));
            }
            for (int k = exact::kShortCosTop - 2; k >= 0; k -= 2) {
                const D ck = L::Broadcast(exact::AlternatingCoefficient(k));
                const D sk = L::Broadcast(exact::AlternatingCoefficient(k + 1));
                for (int v = 0; v < kVectors; ++v) {
                    cv[v] = L::Add(ck, L::Mul(cv[v], t2[v]));
                    sv[v] = L::Add(sk, L::Mul(sv[v], t2[v]));
                }
            }
        } else {
            const D one = L::Broadcast(1.0);
            for (int v = 0; v < kVectors; ++v)
                cv[v] = sv[v] = one;
            for (int k = exact::kCosTop; k >= 2; k -= 2) {
                const D divisor = L::Broadcast(double(k * (k - 1)));
                for (int v = 0; v < kVectors; ++v)
                    cv[v] = L::Sub(one, L::Div(L::Mul(cv[v], t2[v]), divisor));
            }
            for (int k = exact::kSinTop; k >= 3; k -= 2) {
                const D divisor = L::Broadcast(double(k * (k - 1)));
                for (int v = 0; v < kVectors; ++v)
                    sv[v] = L::Sub(one, L::Div(L::Mul(sv[v], t2[v]), divisor));
            }
        }
    }
};

} // namespace

#endif // MARBLIT_EXACT_EACH_H
