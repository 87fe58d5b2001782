// The vector block routine, written once over a small set of lane operations
// and compiled once per instruction set (filter_bank_sse2.cpp,
// filter_bank_avx2.cpp). Include it only from those files, inside nothing:
// everything here has internal linkage, so code built for one instruction set
// is never shared with another through the linker.
//
// Same arithmetic as the reference routine, in another order of work:
//  1. Filter: one band per vector lane (W bands per vector, kLaneCount / W
//     vectors), four vectors per pass over the chunk with samples outer, so
//     four recursions run side by side with their state in registers. Each
//     lane computes, in double precision,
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
// input; nothing else writes it), and so is b1 (zero by design): b1 x1 is one
// scalar product per sample. A record that broke either would go to the
// reference routine instead.
#include "filter_bank.h"

namespace {

template <class L> struct LaneKernel {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kGroups = kLaneCount / W;
    // Vectors filtered side by side in one pass over a chunk: their y1, y2
    // fill 8 of the 16 vector registers, which leaves room for the rest.
    static constexpr int kGroupsPerPass = 4;
    static constexpr int kPasses = kGroups / kGroupsPerPass;
    static_assert(kGroups % kGroupsPerPass == 0, "whole passes");
    static_assert(kChunkLength % W == 0, "whole tiles per chunk");

    // Bit for bit, so that -0 and +0 differ.
    static bool SameInEveryBand(const double *v) {
        for (int i = 1; i < kBandCount; ++i)
            if (__builtin_memcmp(&v[i], &v[0], sizeof(double)) != 0)
                return false;
        return true;
    }

    static void Run(t_marblit *x, const t_sample *in, t_sample *out, int n) {
        if (!SameInEveryBand(x->x1) || !SameInEveryBand(x->x2) || !SameInEveryBand(x->b1)) {
            marblit_kernel_reference(x, in, out, n);
            return;
        }
        marblit_lanes &lanes = marblit_lanes_of(x);
        double *chunk = lanes.chunk;

        // The state of every lane; lane 31 is the silent padding band.
        alignas(64) double y1s[kLaneCount];
        alignas(64) double y2s[kLaneCount];
        y1s[kLaneCount - 1] = y2s[kLaneCount - 1] = 0.0;
        for (int i = 0; i < kBandCount; ++i) {
            y1s[i] = x->y1[i];
            y2s[i] = x->y2[i];
        }
        double gains[kBandCount];
        for (int i = 0; i < kBandCount; ++i)
            gains[i] = double(x->gains[i]);
        // b1 and the input history are the same in every band, so b1 x1 is
        // one product per sample.
        const double b1 = x->b1[0];
        double x1 = x->x1[0], x2 = x->x2[0];

        for (int start = 0; start < n; start += kChunkLength) {
            const int count = n - start < kChunkLength ? n - start : kChunkLength;

            // 1. Filter the chunk, kGroupsPerPass vectors of bands at a time.
            double xa = x1, xb = x2;
            for (int pass = 0; pass < kPasses; ++pass) {
                const int first = pass * kGroupsPerPass * W; // first lane of the pass
                D y1[kGroupsPerPass], y2[kGroupsPerPass];
#pragma GCC unroll 4
                for (int g = 0; g < kGroupsPerPass; ++g) {
                    y1[g] = L::Load(y1s + first + g * W);
                    y2[g] = L::Load(y2s + first + g * W);
                }
                xa = x1;
                xb = x2;
                for (int j = 0; j < count; ++j) {
                    const double xj = double(in[start + j]);
                    const D X = L::Broadcast(xj), X2 = L::Broadcast(xb);
                    const D P1 = L::Broadcast(b1 * xa);
#pragma GCC unroll 4
                    for (int g = 0; g < kGroupsPerPass; ++g) {
                        const int lane = first + g * W;
                        const D p0 = L::Mul(L::Load(lanes.b0 + lane), X);
                        const D p2 = L::Mul(L::Load(lanes.b2 + lane), X2);
                        const D q1 = L::Mul(L::Load(lanes.a1 + lane), y1[g]);
                        const D q2 = L::Mul(L::Load(lanes.a2 + lane), y2[g]);
                        const D y = L::Sub(L::Sub(L::Add(L::Add(P1, p0), p2), q1), q2);
                        y2[g] = y1[g];
                        y1[g] = y;
                        L::Store(chunk + (lane / W * kChunkLength + j) * W, y);
                    }
                    xb = xa;
                    xa = xj;
                }
#pragma GCC unroll 4
                for (int g = 0; g < kGroupsPerPass; ++g) {
                    L::Store(y1s + first + g * W, y1[g]);
                    L::Store(y2s + first + g * W, y2[g]);
                }
            }
            x1 = xa;
            x2 = xb;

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

        for (int i = 0; i < kBandCount; ++i) {
            x->y1[i] = y1s[i];
            x->y2[i] = y2s[i];
            x->x1[i] = x1;
            x->x2[i] = x2;
        }
        marblit_flush_state(x);
    }
};

} // namespace
