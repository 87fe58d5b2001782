// The analyzer's bands over one group's samples (the arithmetic of
// block.h), written once over a lane set and compiled once per instruction
// set: the reference (ScalarLanes, simd/lanes_scalar.h) in block.cpp, the vector routines
// in analyzer/simd/. Include it only from those files, inside nothing:
// everything here has internal linkage.
//
// A vector holds W lanes of one group (each group is padded to whole
// vectors of four); its sections' state and power stay in registers through
// the group's samples. Lanes are independent, so every width gives the
// same bits.
#ifndef MARBLIT_ANALYZER_BLOCK_LANES_H
#define MARBLIT_ANALYZER_BLOCK_LANES_H

#include "routines.h"
#include "simd/lanes_scalar.h"

namespace {

template <class L> struct BandLanes {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;

    // The lanes a run covers: a band in the reference, a vector of four
    // otherwise (each group is padded to whole vectors of four).
    static constexpr int kRun = W == 1 ? 1 : 4;
    static constexpr int M = kRun / W;

    // The runs one after another, each band's state in registers.
    static void Bands(const marblit_rta_design &d, const marblit_rta_run *runs, int count,
                      const double *decay, marblit_rta_channel &ch) {
        for (int i = 0; i < count; ++i)
            if (runs[i].sections == kRtaSections)
                Run<kRtaSections>(d, runs[i], decay, ch);
            else
                Run<kRtaGroupSections>(d, runs[i], decay, ch);
    }

    // One vector of lanes with S all-pole sections each, in registers.
    template <int S> struct Lanes {
        D a1[S], a2[S], w1[S], w2[S], c, p;
        __attribute__((always_inline)) void Load(const marblit_rta_design &d, const double *decay,
                                                 const marblit_rta_channel &ch, int v) {
#pragma GCC unroll 4
            for (int s = 0; s < S; ++s) {
                a1[s] = L::Load(d.a1[s] + v);
                a2[s] = L::Load(d.a2[s] + v);
                w1[s] = L::Load(ch.w1[s] + v);
                w2[s] = L::Load(ch.w2[s] + v);
            }
            c = L::Load(decay + v);
            p = L::Load(ch.power + v);
        }
        __attribute__((always_inline)) void Step(D y) {
#pragma GCC unroll 4
            for (int s = 0; s < S; ++s) {
                const D w = L::Sub(L::Sub(y, L::Mul(a2[s], w2[s])), L::Mul(a1[s], w1[s]));
                w2[s] = w1[s];
                w1[s] = w;
                y = w;
            }
            p = L::Add(L::Mul(p, c), L::Mul(y, y));
        }
        __attribute__((always_inline)) void Store(marblit_rta_channel &ch, int v) const {
#pragma GCC unroll 4
            for (int s = 0; s < S; ++s) {
                L::Store(ch.w1[s] + v, w1[s]);
                L::Store(ch.w2[s] + v, w2[s]);
            }
            L::Store(ch.power + v, p);
        }
    };

    // One run: its M vectors side by side over its samples.
    template <int S>
    static void Run(const marblit_rta_design &d, const marblit_rta_run &run, const double *decay,
                    marblit_rta_channel &ch) {
        Lanes<S> lanes[M];
        for (int m = 0; m < M; ++m)
            lanes[m].Load(d, decay, ch, run.lane + m * W);
        for (int t = 0; t < run.count; ++t) {
            const D y = L::Broadcast(run.u[t]);
#pragma GCC unroll 4
            for (int m = 0; m < M; ++m)
                lanes[m].Step(y);
        }
        for (int m = 0; m < M; ++m)
            lanes[m].Store(ch, run.lane + m * W);
    }

    // The zeros (1 - z^-2)^N of x, as block.h says, W samples at a time.
    static void Zeros(const double *x, int count, int sections, double *u) {
        int t = 0;
        if (sections == kRtaGroupSections) {
            const D three = L::Broadcast(3.0);
            for (; t + W <= count; t += W)
                L::Store(u + t, Zeros3(three, x + t));
            for (; t < count; ++t)
                u[t] = BandLanes<ScalarLanes>::Zeros3(3.0, x + t);
        } else {
            const D four = L::Broadcast(4.0), six = L::Broadcast(6.0);
            for (; t + W <= count; t += W)
                L::Store(u + t, Zeros4(four, six, x + t));
            for (; t < count; ++t)
                u[t] = BandLanes<ScalarLanes>::Zeros4(4.0, 6.0, x + t);
        }
    }
    static D Zeros3(D three, const double *x) {
        return L::Add(L::Sub(L::Load(x), L::Load(x - 6)),
                      L::Mul(three, L::Sub(L::Load(x - 4), L::Load(x - 2))));
    }
    static D Zeros4(D four, D six, const double *x) {
        return L::Sub(L::Add(L::Add(L::Load(x), L::Load(x - 8)), L::Mul(six, L::Load(x - 4))),
                      L::Mul(four, L::Add(L::Load(x - 2), L::Load(x - 6))));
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
        if (W == 1 || made < 2 * W) { // too few to be worth parting
            for (int i = 0; i < made; ++i)
                out[i] = Output1(taps, in + first - kHalfbandReach + 2 * i);
            return made;
        }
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
            out[i] = Output1(taps, in + first - kHalfbandReach + 2 * i);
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
    // One output, centred on the input c, in the same order.
    static double Output1(const double *taps, const double *c) {
        double sum = 0.5 * c[0];
#pragma GCC unroll 7
        for (int j = 0; j < kHalfbandTaps; ++j)
            sum = sum + taps[j] * (c[-(2 * j + 1)] + c[2 * j + 1]);
        return sum;
    }
};

} // namespace

#endif // MARBLIT_ANALYZER_BLOCK_LANES_H
