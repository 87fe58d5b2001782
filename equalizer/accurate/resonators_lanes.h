// Accurate mode's vector block routines (the arithmetic of resonators.h),
// written once over an instruction set's lane set (simd/) and compiled
// once per instruction set, in its file. Include it only from those files,
// inside nothing: everything here has internal linkage.
//
// Resonators side by side, W lanes per vector, kPerPass vectors per pass over
// a chunk with their state in registers. Each vector's lanes belong to one
// partial sum group (W divides 4), so the sum of lane q goes to partial sum
// q mod 4 in order of q, as in the reference; the four sums and d x are
// formed per sample at the chunk's end. Bit-identical to
// marblit_accurate_rest_reference.
#include "accurate/resonators.h"

namespace {

template <class L> struct ResonatorLanes {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kVectors = kResonatorLanes / W;
    static constexpr int kPerPass = L::kResonatorsPerPass;
    static constexpr int kPasses = kVectors / kPerPass;
    static constexpr int kSums = 4 / W; // vectors of partial sums per sample
    static_assert(4 % W == 0 && kVectors % kPerPass == 0, "whole groups and passes");

    static void Rest(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                     int n) {
        Block<false>(x, state, in, out, n);
        Flush(state);
    }
    // During a glide: the samples on the line, then those at the targets.
    static void Glide(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                      int n) {
        const int m = marblit_samples_on_line(*x->accurate, n);
        if (m > 0)
            Block<true>(x, state, in, out, m);
        if (m < n)
            Block<false>(x, state, in + m, out + m, n - m);
        Flush(state);
    }
    // The block end's flush of the state (marblit_flushed on every lane).
    static void Flush(const marblit_state &state) {
        for (int v = 0; v < kVectors; ++v) {
            L::Store(state.s1 + v * W, L::Flushed(L::Load(state.s1 + v * W)));
            L::Store(state.s2 + v * W, L::Flushed(L::Load(state.s2 + v * W)));
        }
    }

    // kLine: every sample of the block is on the glide's line.
    template <bool kLine>
    static void Block(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                      int n) {
        marblit_accurate &a = *x->accurate;
        for (int start = 0; start < n; start += kChunkLength) {
            const int count = marblit_begin_chunk(a, in, start, n);
            Pass<kLine, true>(a, state, 0, start, count);
            for (int pass = 1; pass < kPasses; ++pass)
                Pass<kLine, false>(a, state, pass, start, count);
            Outputs<kLine>(a, start, count, out + start);
        }
    }

    // One pass of kPerPass vectors over a chunk; the first (kFirst) starts
    // the partial sums from zero (0 + term, as the reference's cleared sums).
    template <bool kLine, bool kFirst>
    __attribute__((always_inline)) static void Pass(marblit_accurate &a, const marblit_state &state,
                                                    int pass, int start, int count) {
        const int first = pass * kPerPass * W; // the pass's first lane
        D s1[kPerPass], s2[kPerPass], a1[kPerPass], a2[kPerPass];
        D b0[kPerPass], b1[kPerPass], slope0[kPerPass], slope1[kPerPass];
#pragma GCC unroll 8
        for (int v = 0; v < kPerPass; ++v) {
            const int lane = first + v * W;
            s1[v] = L::Load(state.s1 + lane);
            s2[v] = L::Load(state.s2 + lane);
            a1[v] = L::Load(a.a1 + lane);
            a2[v] = L::Load(a.a2 + lane);
            b0[v] = L::Load((kLine ? a.from.b0 : a.target.b0) + lane);
            b1[v] = L::Load((kLine ? a.from.b1 : a.target.b1) + lane);
            slope0[v] = kLine ? L::Load(a.slope.b0 + lane) : D();
            slope1[v] = kLine ? L::Load(a.slope.b1 + lane) : D();
        }
        double *const partial = a.partial;
        for (int j = 0; j < count; ++j) {
            const D X = L::BroadcastFrom(a.inputs + j);
            const D K = kLine ? L::Broadcast(a.position + double(start + j + 1)) : D();
            D sums[kSums];
#pragma GCC unroll 4
            for (int h = 0; h < kSums; ++h)
                sums[h] = kFirst ? L::Broadcast(0.0) : L::Load(partial + 4 * j + h * W);
#pragma GCC unroll 8
            for (int v = 0; v < kPerPass; ++v) {
                const D c0 = kLine ? marblit_line_point<L>(b0[v], slope0[v], K) : b0[v];
                const D c1 = kLine ? marblit_line_point<L>(b1[v], slope1[v], K) : b1[v];
                const D s = L::Sub(L::Sub(X, L::Mul(a2[v], s2[v])), L::Mul(a1[v], s1[v]));
                const D term = L::Add(L::Mul(c0, s), L::Mul(c1, s1[v]));
                const int h = (v * W) % 4 / W; // the lanes' partial sums
                sums[h] = L::Add(sums[h], term);
                s2[v] = s1[v];
                s1[v] = s;
            }
#pragma GCC unroll 4
            for (int h = 0; h < kSums; ++h)
                L::Store(partial + 4 * j + h * W, sums[h]);
        }
#pragma GCC unroll 8
        for (int v = 0; v < kPerPass; ++v) {
            L::Store(state.s1 + first + v * W, s1[v]);
            L::Store(state.s2 + first + v * W, s2[v]);
        }
    }

    // The chunk's outputs, after its input has been read.
    template <bool kLine>
    __attribute__((always_inline)) static void Outputs(const marblit_accurate &a, int start,
                                                       int count, t_sample *out) {
        for (int j = 0; j < count; ++j) {
            const double k = a.position + double(start + j + 1);
            const double d =
                kLine ? marblit_line_point<marblit_scalar_ops>(a.from.d, a.slope.d, k) : a.target.d;
            const double *p = a.partial + 4 * j;
            out[j] = static_cast<t_sample>(((p[0] + p[1]) + (p[2] + p[3])) + d * a.inputs[j]);
        }
    }
};

} // namespace
