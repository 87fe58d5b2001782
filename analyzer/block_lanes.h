// The analyzer's bands over one group's samples (the arithmetic of
// block.h), written once over a lane set and compiled once per instruction
// set: the reference (ScalarLanes, below) in block.cpp, the vector routines
// in analyzer/simd/. Include it only from those files, inside nothing:
// everything here has internal linkage.
//
// A vector holds W lanes of one group (each group is padded to whole
// vectors of four); its sections' state and power stay in registers through
// the group's samples. Lanes are independent, so every width gives the
// same bits.
#ifndef MARBLIT_ANALYZER_BLOCK_LANES_H
#define MARBLIT_ANALYZER_BLOCK_LANES_H

#include "rta.h"

namespace {

// One double a "vector": the reference.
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

template <class L> struct BandLanes {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;

    // Lanes first .. first + lanes - 1 of group k over its samples.
    static void Group(const marblit_rta_design &d, int k, int lanes, const double *weighting,
                      bool leq, marblit_rta_channel &ch, const double *x, int count) {
        const int first = d.group_lane[k];
        for (int v = first; v < first + lanes; v += W) {
            if (d.group_sections[k] == kRtaSections)
                Vector<kRtaSections>(d, v, weighting, leq, ch, x, count);
            else
                Vector<kRtaGroupSections>(d, v, weighting, leq, ch, x, count);
        }
    }

    // One halving: `count` samples of in (its kHalfbandHistory before them)
    // into out, at every second input by the phase; returns how many. The
    // inputs are first parted by parity into scratch: the centres, and the
    // others, from which each tap pair's two inputs are a vector's
    // consecutive elements; each output sums as block.h says, in order of j.
    static int Decimate(const double *taps, int &phase, const double *in, int count, double *out,
                        double *scratch) {
        const int first = phase ? 0 : 1; // the first input that makes an output
        const int made = count > first ? (count - first + 1) / 2 : 0;
        phase = phase ^ (count & 1);
        if (made == 0)
            return 0;
        // centre[i] = in[first - R + 2i]; other[k] = in[first - 2R + 2k], so
        // that in[c_i - (2j+1)] = other[i - j + 6] and in[c_i + (2j+1)] =
        // other[i + j + 7] (R = kHalfbandReach = 13).
        double *const centre = scratch, *const other = scratch + made + W;
        for (int i = 0; i < made; ++i)
            centre[i] = in[first - kHalfbandReach + 2 * i];
        for (int k = 0; k < made + 2 * kHalfbandTaps - 1; ++k)
            other[k] = in[first - 2 * kHalfbandReach + 2 * k];
        D h[kHalfbandTaps];
#pragma GCC unroll 7
        for (int j = 0; j < kHalfbandTaps; ++j)
            h[j] = L::Broadcast(taps[j]);
        const D half = L::Broadcast(0.5);
        int i = 0;
        for (; i + W <= made; i += W)
            L::Store(out + i, Output(h, half, centre + i, other + i));
        for (; i < made; ++i) // the last few, one at a time, as the reference
            out[i] = BandLanes<ScalarLanes>::Output1(taps, centre + i, other + i);
        return made;
    }
    __attribute__((always_inline)) static D Output(const D *h, D half, const double *centre,
                                                   const double *other) {
        D sum = L::Mul(half, L::Load(centre));
#pragma GCC unroll 7
        for (int j = 0; j < kHalfbandTaps; ++j)
            sum = L::Add(sum, L::Mul(h[j], L::Add(L::Load(other + kHalfbandTaps - 1 - j),
                                                  L::Load(other + kHalfbandTaps + j))));
        return sum;
    }
    static double Output1(const double *taps, const double *centre, const double *other) {
        double sum = 0.5 * centre[0];
        for (int j = 0; j < kHalfbandTaps; ++j)
            sum = sum + taps[j] * (other[kHalfbandTaps - 1 - j] + other[kHalfbandTaps + j]);
        return sum;
    }

    // One vector of lanes from lane v, S sections each.
    template <int S>
    static void Vector(const marblit_rta_design &d, int v, const double *weighting, bool leq,
                       marblit_rta_channel &ch, const double *x, int count) {
        D a1[S], a2[S], g[S], w1[S], w2[S];
#pragma GCC unroll 4
        for (int s = 0; s < S; ++s) {
            a1[s] = L::Load(d.a1[s] + v);
            a2[s] = L::Load(d.a2[s] + v);
            g[s] = L::Load(d.g[s] + v);
            w1[s] = L::Load(ch.w1[s] + v);
            w2[s] = L::Load(ch.w2[s] + v);
        }
        const D c = L::Load(weighting + v);
        D p = L::Load(ch.power + v);
        for (int t = 0; t < count; ++t) {
            D y = L::Broadcast(x[t]);
#pragma GCC unroll 4
            for (int s = 0; s < S; ++s) {
                const D w = L::Sub(L::Sub(y, L::Mul(a1[s], w1[s])), L::Mul(a2[s], w2[s]));
                y = L::Mul(g[s], L::Sub(w, w2[s]));
                w2[s] = w1[s];
                w1[s] = w;
            }
            const D square = L::Mul(y, y);
            p = leq ? L::Add(p, square) : L::Add(p, L::Mul(c, L::Sub(square, p)));
        }
#pragma GCC unroll 4
        for (int s = 0; s < S; ++s) {
            L::Store(ch.w1[s] + v, w1[s]);
            L::Store(ch.w2[s] + v, w2[s]);
        }
        L::Store(ch.power + v, p);
    }
};

} // namespace

#endif // MARBLIT_ANALYZER_BLOCK_LANES_H
