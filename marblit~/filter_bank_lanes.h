// The vector block routine, written once over a small set of lane operations
// and compiled once per instruction set (filter_bank_sse2.cpp,
// filter_bank_avx2.cpp). Include it only from those files, inside nothing:
// everything here has internal linkage, so code built for one instruction set
// is never shared with another through the linker.
//
// Same arithmetic as the reference routine, in another order of work, one
// chunk of up to kChunkLength samples at a time:
//  1. Filter: one band per vector lane (W bands per vector, kLaneCount / W
//     vectors), four vectors per pass over the chunk with samples outer, so
//     four recursions run side by side with their state in registers. Each
//     lane computes, in double precision,
//       y = ((b1 x1 + b0 x) + b2 x2) - a1 y1 - a2 y2
//     with every product and sum rounded on its own (no fused multiply-add:
//     the build forbids contraction and only plain multiplies and adds are
//     used). The outputs go to the record's scratch in sample pairs (see
//     StoreSamplePair): every two samples, one in-lane unpack per vector
//     puts each band's outputs at both side by side.
//  2. Sum: for each sample, sum = float(sum + gain_i * y_i) for i = 0..30 in
//     band order, as the reference does, with two samples side by side in a
//     128-bit vector: each band's pair of outputs is one plain load. Two
//     samples, not W: the sum is a few long chains of dependent steps, and
//     the 128-bit conversions have the shorter latency.
//  3. The chunk's sums go to the output, after its input has been read, so
//     in and out may be the same memory.
//  4. At the block end the state gets the same flush as the reference's
//     (marblit_flush_state), done here on the vectors.
// The result is bit-identical to marblit_kernel_reference.
//
// The input history x1, x2 is the same in every band (all bands see the same
// input; nothing else writes it), and so is b1 (zero by design, checked at DSP
// start): b1 x1 is one scalar product per sample. A record that broke either
// goes to the reference routine instead.
//
// Most blocks need not add b1 x1 at all. With b1 = +0 and x1 finite it is a
// zero, and adding a zero to b0 x changes no bit (rounding to nearest, the
// mode the host runs in) unless b0 x is -0 and the zero is +0. b0 x is -0
// only for a band with b0 = 0 (a silent band) or an input of -0 (or a
// negative subnormal, which a processor set to treat subnormals as zero reads
// as -0): a sounding band's b0 (above 1e-5 at any usual rate) times a nonzero
// float is far from underflowing. So when no band is silent and no sample of
// the block is -0, negative subnormal, infinite or NaN, the block runs
// without the addition, bit for bit the same; any other block keeps it.
#include "filter_bank.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace {

// The lane operations on 128-bit vectors, two doubles each: the SSE2
// routine's own, and every routine's for the two-sample band sums (compiled
// in the AVX2 file with the AVX encoding).
struct Lanes128 {
    using Doubles = __m128d;
    static constexpr int kWidth = 2;

    static __m128d Load(const double *p) { return _mm_loadu_pd(p); }
    static void Store(double *p, __m128d v) { _mm_storeu_pd(p, v); }
    // The last vector of bands: one band and the padding lane, which reads
    // as zero and is never written.
    static __m128d LoadLast(const double *p) { return _mm_load_sd(p); }
    static void StoreLast(double *p, __m128d v) { _mm_store_sd(p, v); }
    static __m128d Broadcast(double v) { return _mm_set1_pd(v); }
    static __m128d BroadcastFrom(const double *p) { return _mm_load1_pd(p); }
    static __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
    static __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
    static __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
    // Rounds both lanes to float and widens them back.
    static __m128d RoundToFloat(__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
    // Keeps v where 1e-150 <= |v| <= DBL_MAX, else +0 (NaN fails both tests).
    static __m128d Flushed(__m128d v) {
        const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
        const __m128d keep =
            _mm_and_pd(_mm_cmpge_pd(magnitude, _mm_set1_pd(1e-150)),
                       _mm_cmple_pd(magnitude, _mm_set1_pd(1.7976931348623157e308)));
        return _mm_and_pd(v, keep);
    }
    // even: a0 b0; odd: a1 b1.
    static void Interleave(__m128d a, __m128d b, __m128d &even, __m128d &odd) {
        even = _mm_unpacklo_pd(a, b);
        odd = _mm_unpackhi_pd(a, b);
    }
    // Both lanes, or (count 1) the first, to float at out.
    static void StoreFloats(float *out, __m128d v, int count) {
        const __m128 f = _mm_cvtpd_ps(v);
        if (count == 2) {
            const double both = _mm_cvtsd_f64(_mm_castps_pd(f));
            std::memcpy(out, &both, sizeof both);
        } else {
            out[0] = _mm_cvtss_f32(f);
        }
    }
};

// Whether each of the two histories holds one value in all kBandCount bands,
// bit for bit (-0 and +0 differ).
bool SameInEveryBand(const double *x1, const double *x2) {
    std::uint64_t first1, first2;
    std::memcpy(&first1, x1, sizeof first1);
    std::memcpy(&first2, x2, sizeof first2);
    std::uint64_t differ = 0;
    // From band 0, so that the loads fall where the last block's vector
    // stores did and are served from them.
    for (int i = 0; i < kBandCount; ++i) {
        std::uint64_t bits1, bits2;
        std::memcpy(&bits1, x1 + i, sizeof bits1);
        std::memcpy(&bits2, x2 + i, sizeof bits2);
        differ |= (bits1 ^ first1) | (bits2 ^ first2);
    }
    return differ == 0;
}

// Whether b1 x1 is a zero that leaves b0 x unchanged at every sample of the
// block (see above): every sample finite and none of them -0 or a negative
// subnormal, and the history x1 before the block finite.
bool HistoryProductVanishes(const t_sample *in, int n, double x1) {
    std::uint32_t awkward = 0;
    for (int j = 0; j < n; ++j) {
        std::uint32_t bits;
        std::memcpy(&bits, &in[j], sizeof bits);
        const std::uint32_t exponent = bits & 0x7f800000u;
        awkward |= std::uint32_t(exponent == 0x7f800000u) |
                   std::uint32_t((bits & 0xff800000u) == 0x80000000u);
    }
    return awkward == 0 && __builtin_fabs(x1) <= 1.7976931348623157e308;
}

template <class L> struct LaneKernel {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kGroups = kLaneCount / W;
    static constexpr int kPairs = kLaneCount / 2;
    // Two-sample tiles of a chunk: the band sum's vectors.
    static constexpr int kTiles = kChunkLength / 2;
    // The short block length that gets a routine of its own (see Run).
    static constexpr int kShortBlock = 16;
    // Vectors filtered side by side in one pass over a chunk: their y1, y2
    // fill 8 of the 16 vector registers, which leaves room for the rest.
    static constexpr int kGroupsPerPass = 4;
    static constexpr int kPasses = kGroups / kGroupsPerPass;
    static_assert(kGroups % kGroupsPerPass == 0, "whole passes");
    static_assert(kChunkLength % 2 == 0, "whole tiles per chunk");
    static_assert(W % 2 == 0, "whole band pairs per vector");
    static_assert(kLaneCount - kBandCount == 1, "LoadLast and StoreLast skip one lane");

    static void Run(t_marblit *x, const t_sample *in, t_sample *out, int n) {
        const marblit_lanes &lanes = marblit_lanes_of(x);
        if (!lanes.uniform_b1 || !SameInEveryBand(x->x1, x->x2)) {
            marblit_kernel_reference(x, in, out, n);
            return;
        }
        const bool product =
            !lanes.history_product_zero || !HistoryProductVanishes(in, n, x->x1[0]);
        // Pd's block lengths are powers of two. The commonest get routines
        // whose chunk length is a constant (kCount, see Block): any block of
        // whole chunks, and a block of kShortBlock samples.
        if (n % kChunkLength == 0)
            return Variant<kChunkLength>(product, x, in, out, n);
        if (n == kShortBlock)
            return Variant<kShortBlock>(product, x, in, out, n);
        Variant<0>(product, x, in, out, n);
    }
    // The block routine with or without b1 x1, as `product` says.
    template <int kCount>
    static void Variant(bool product, t_marblit *x, const t_sample *in, t_sample *out, int n) {
        product ? Block<true, kCount>(x, in, out, n) : Block<false, kCount>(x, in, out, n);
    }

    // The scratch in sample pairs, scratch[vector][j / 2][row][W]: for the
    // outputs at samples j, j + 1 (j even) of one vector of bands, row 0 holds
    // the vector's bands 0, 2, ... and row 1 its bands 1, 3, ..., each band as
    // the pair (y at j, y at j + 1). `first` and `second` are the vector's
    // outputs at j and j + 1; a last, odd sample is stored with zeros as its
    // second, so no stale scratch enters the sum.
    static void StoreSamplePair(double *scratch, int lane, int j, D first, D second) {
        D even, odd;
        L::Interleave(first, second, even, odd);
        double *const rows = scratch + (lane / W * kTiles + j / 2) * 2 * W;
        L::Store(rows, even);
        L::Store(rows + W, odd);
    }

    // 2. The band sum of a chunk, tile t holding samples 2t and 2t + 1, bands
    // in order 0..30. Band 2p is row 0 of its vector's tile, band 2p + 1 the
    // same place in row 1.
    // 3. Out, after the chunk's input has been read.
    __attribute__((always_inline)) static void SumChunk(const double *gains, const double *scratch,
                                                        int count, t_sample *out) {
        using T = Lanes128;
        const int tiles = (count + 1) / 2;
        __m128d sums[kTiles];
        for (int t = 0; t < kTiles; ++t)
            sums[t] = T::Broadcast(0.0);
        for (int p = 0; p < kPairs; ++p) {
            const bool both = 2 * p + 1 < kBandCount;
            const __m128d even = T::BroadcastFrom(gains + 2 * p);
            const __m128d odd = both ? T::BroadcastFrom(gains + 2 * p + 1) : T::Broadcast(0.0);
            const double *const column = scratch + 2 * p / W * kTiles * 2 * W + 2 * p % W;
#pragma GCC unroll 16
            for (int t = 0; t < kTiles; ++t) {
                if (t >= tiles)
                    continue;
                const double *const at = column + t * 2 * W;
                __m128d sum = T::RoundToFloat(T::Add(sums[t], T::Mul(even, T::Load(at))));
                if (both)
                    sum = T::RoundToFloat(T::Add(sum, T::Mul(odd, T::Load(at + W))));
                sums[t] = sum;
            }
        }
        for (int t = 0; t < tiles; ++t)
            T::StoreFloats(out + 2 * t, sums[t], count - 2 * t < 2 ? 1 : 2);
    }

    // kHistoryProduct: whether y adds b1 x1 (see HistoryProductVanishes).
    // kCount: when nonzero, the length of every chunk of the block, so that
    // the compiler lays the loops out for it (a block of kCount samples, or
    // of whole chunks); 0 for any block length.
    template <bool kHistoryProduct, int kCount>
    static void Block(t_marblit *x, const t_sample *in, t_sample *out, int n) {
        marblit_lanes &lanes = marblit_lanes_of(x);
        double *scratch = lanes.chunk;

        // The state of every lane, straight from the record's arrays (the
        // last vector reads only the bands there are; lane 31, the silent
        // padding band, starts at zero).
        D y1s[kGroups], y2s[kGroups];
        for (int g = 0; g < kGroups; ++g) {
            y1s[g] = g < kGroups - 1 ? L::Load(x->y1 + g * W) : L::LoadLast(x->y1 + g * W);
            y2s[g] = g < kGroups - 1 ? L::Load(x->y2 + g * W) : L::LoadLast(x->y2 + g * W);
        }
        // b1 and the input history are the same in every band, so b1 x1 is
        // one product per sample.
        const double b1 = lanes.b1;
        double x1 = x->x1[0], x2 = x->x2[0];
        // The gains in double, once per block: the sum then takes each with a
        // broadcast load, which needs no conversion or shuffle of its own.
        for (int i = 0; i < kBandCount; ++i)
            lanes.gains[i] = double(x->gains[i]);

        for (int start = 0; start < n; start += kChunkLength) {
            const int count = kCount ? kCount : n - start < kChunkLength ? n - start : kChunkLength;

            // 1. Filter the chunk, kGroupsPerPass vectors of bands at a time.
            // The chunk's input in double, behind the two samples before it,
            // and b1 x1 for each sample, are formed once for all passes.
            double *inputs = lanes.inputs;
            inputs[0] = x2;
            inputs[1] = x1;
            for (int j = 0; j < count; ++j)
                inputs[j + 2] = double(in[start + j]);
            if (kHistoryProduct)
                for (int j = 0; j < count; ++j)
                    lanes.history_products[j] = b1 * inputs[j + 1];
#pragma GCC unroll 2
            for (int pass = 0; pass < kPasses; ++pass) {
                const int first = pass * kGroupsPerPass * W; // first lane of the pass
                D y1[kGroupsPerPass], y2[kGroupsPerPass];
#pragma GCC unroll 4
                for (int g = 0; g < kGroupsPerPass; ++g) {
                    y1[g] = y1s[pass * kGroupsPerPass + g];
                    y2[g] = y2s[pass * kGroupsPerPass + g];
                }
                // Sample j of the pass: each vector's y, and its state moved on.
                auto step = [&](int j) __attribute__((always_inline)) {
                    const D X = L::BroadcastFrom(inputs + j + 2), X2 = L::BroadcastFrom(inputs + j);
                    // b1 x1, not read where the block leaves it out.
                    const D P1 =
                        kHistoryProduct ? L::BroadcastFrom(lanes.history_products + j) : D();
#pragma GCC unroll 4
                    for (int g = 0; g < kGroupsPerPass; ++g) {
                        const int lane = first + g * W;
                        const D p0 = L::Mul(L::Load(lanes.b0 + lane), X);
                        const D p2 = L::Mul(L::Load(lanes.b2 + lane), X2);
                        const D q1 = L::Mul(L::Load(lanes.a1 + lane), y1[g]);
                        const D q2 = L::Mul(L::Load(lanes.a2 + lane), y2[g]);
                        const D p01 = kHistoryProduct ? L::Add(P1, p0) : p0;
                        const D y = L::Sub(L::Sub(L::Add(p01, p2), q1), q2);
                        y2[g] = y1[g];
                        y1[g] = y;
                    }
                };
                // Two samples, then both into the scratch: y2 and y1 now
                // hold the outputs at j and j + 1.
                int j = 0;
                for (; j + 1 < count; j += 2) {
                    step(j);
                    step(j + 1);
#pragma GCC unroll 4
                    for (int g = 0; g < kGroupsPerPass; ++g)
                        StoreSamplePair(scratch, first + g * W, j, y2[g], y1[g]);
                }
                if (j < count) {
                    step(j);
#pragma GCC unroll 4
                    for (int g = 0; g < kGroupsPerPass; ++g)
                        StoreSamplePair(scratch, first + g * W, j, y1[g], L::Broadcast(0.0));
                }
#pragma GCC unroll 4
                for (int g = 0; g < kGroupsPerPass; ++g) {
                    y1s[pass * kGroupsPerPass + g] = y1[g];
                    y2s[pass * kGroupsPerPass + g] = y2[g];
                }
            }
            x1 = inputs[count + 1];
            x2 = inputs[count];

            // 2. and 3. The band sum, then out.
            SumChunk(lanes.gains, scratch, count, out + start);
        }

        // 4. The block-end flush, then the state back into the record.
        x1 = marblit_flushed(x1);
        x2 = marblit_flushed(x2);
        const D x1s = L::Broadcast(x1), x2s = L::Broadcast(x2);
        // The arrays, taken once: the vector stores could alias the record.
        double *const y1_out = x->y1, *const y2_out = x->y2;
        double *const x1_out = x->x1, *const x2_out = x->x2;
        for (int g = 0; g < kGroups; ++g) {
            const int lane = g * W;
            if (g < kGroups - 1) {
                L::Store(y1_out + lane, L::Flushed(y1s[g]));
                L::Store(y2_out + lane, L::Flushed(y2s[g]));
                L::Store(x1_out + lane, x1s);
                L::Store(x2_out + lane, x2s);
            } else {
                L::StoreLast(y1_out + lane, L::Flushed(y1s[g]));
                L::StoreLast(y2_out + lane, L::Flushed(y2s[g]));
                L::StoreLast(x1_out + lane, x1s);
                L::StoreLast(x2_out + lane, x2s);
            }
        }
    }
};

} // namespace
