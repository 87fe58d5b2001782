// The vector block routine, written once over a small set of lane operations
// and compiled once per instruction set (filter_bank_sse2.cpp,
// filter_bank_avx2.cpp). Include it only from those files, inside nothing:
// everything here has internal linkage, so code built for one instruction set
// is never shared with another through the linker.
//
// Same arithmetic as the reference routine, in another order of work:
//  1. Filter: one band per vector lane (W bands per vector, kLaneCount / W
//     vectors), samples outer, so the 8 or 16 recursions are independent and
//     the state stays in registers. Each lane computes, in double precision,
//       y = ((b1 x1 + b0 x) + b2 x2) - a1 y1 - a2 y2
//     with every product and sum rounded on its own (no fused multiply-add:
//     the build forbids contraction and only plain multiplies and adds are
//     used). The outputs of a chunk of samples go to the record's scratch.
//  2. Sum: for each sample, sum = float(sum + gain_i * y_i) for i = 0..30 in
//     band order, as the reference does; here W samples share a vector, so
//     the scratch is read in W-by-W tiles and transposed to band-major.
//  3. The chunk's sums go to the output, after its input has been read, so
//     in and out may be the same memory.
// The result is bit-identical to marblit_kernel_reference.
//
// The input history x1, x2 is the same in every band (all bands see the same
// input; nothing else writes it), so it is carried as one scalar. A record
// that broke this would go to the reference routine instead.
#include "filter_bank.h"

namespace {

template <class L> struct LaneKernel {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kGroups = kLaneCount / W;
    static_assert(kChunkLength % W == 0, "whole tiles per chunk");

    static bool SameInEveryBand(const double *v) {
        for (int i = 1; i < kBandCount; ++i)
            if (!L::SameBits(v[i], v[0]))
                return false;
        return true;
    }

    static void Run(t_marblit *x, const t_sample *in, t_sample *out, int n) {
        if (!SameInEveryBand(x->x1) || !SameInEveryBand(x->x2)) {
            marblit_kernel_reference(x, in, out, n);
            return;
        }
        marblit_lanes &lanes = x->lanes;

        double padded[kLaneCount];
        D y1[kGroups], y2[kGroups];
        padded[kLaneCount - 1] = 0.0;
        for (int i = 0; i < kBandCount; ++i)
            padded[i] = x->y1[i];
        for (int v = 0; v < kGroups; ++v)
            y1[v] = L::Load(padded + v * W);
        for (int i = 0; i < kBandCount; ++i)
            padded[i] = x->y2[i];
        for (int v = 0; v < kGroups; ++v)
            y2[v] = L::Load(padded + v * W);
        double gains[kBandCount];
        for (int i = 0; i < kBandCount; ++i)
            gains[i] = double(x->gains[i]);
        double x1 = x->x1[0], x2 = x->x2[0];

        for (int start = 0; start < n; start += kChunkLength) {
            const int count = n - start < kChunkLength ? n - start : kChunkLength;
            double *chunk = lanes.chunk;

            // 1. Filter the chunk, every band at once.
            for (int j = 0; j < count; ++j) {
                const double xj = double(in[start + j]);
                const D X = L::Broadcast(xj), X1 = L::Broadcast(x1), X2 = L::Broadcast(x2);
                for (int v = 0; v < kGroups; ++v) {
                    const D p1 = L::Mul(L::Load(lanes.b1 + v * W), X1);
                    const D p0 = L::Mul(L::Load(lanes.b0 + v * W), X);
                    const D p2 = L::Mul(L::Load(lanes.b2 + v * W), X2);
                    const D q1 = L::Mul(L::Load(lanes.a1 + v * W), y1[v]);
                    const D q2 = L::Mul(L::Load(lanes.a2 + v * W), y2[v]);
                    const D y = L::Sub(L::Sub(L::Add(L::Add(p1, p0), p2), q1), q2);
                    y2[v] = y1[v];
                    y1[v] = y;
                    L::Store(chunk + (v * kChunkLength + j) * W, y);
                }
                x2 = x1;
                x1 = xj;
            }

            // 2. The band sum, W samples at a time, bands in order 0..30.
            const int tiles = (count + W - 1) / W;
            D sums[kChunkLength / W];
            for (int t = 0; t < tiles; ++t)
                sums[t] = L::Broadcast(0.0);
            for (int v = 0; v < kGroups; ++v) {
                const int bands = kBandCount - v * W < W ? kBandCount - v * W : W;
                for (int t = 0; t < tiles; ++t) {
                    D column[W];
                    L::Transpose(chunk + (v * kChunkLength + t * W) * W, column);
                    D sum = sums[t];
                    for (int l = 0; l < bands; ++l)
                        sum = L::RoundToFloat(
                            L::Add(sum, L::Mul(L::Broadcast(gains[v * W + l]), column[l])));
                    sums[t] = sum;
                }
            }

            // 3. Out, after the chunk's input has been read.
            for (int t = 0; t < tiles; ++t) {
                const int left = count - t * W;
                L::StoreFloats(out + start + t * W, sums[t], left < W ? left : W);
            }
        }

        for (int v = 0; v < kGroups; ++v)
            L::Store(padded + v * W, y1[v]);
        for (int i = 0; i < kBandCount; ++i)
            x->y1[i] = padded[i];
        for (int v = 0; v < kGroups; ++v)
            L::Store(padded + v * W, y2[v]);
        for (int i = 0; i < kBandCount; ++i)
            x->y2[i] = padded[i];
        for (int i = 0; i < kBandCount; ++i) {
            x->x1[i] = x1;
            x->x2[i] = x2;
        }
        marblit_flush_state(x);
    }
};

} // namespace
