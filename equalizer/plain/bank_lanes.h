// The plain bank's vector block routines, written once over a small set of
// lane operations and compiled once per instruction set (simd/sse2.cpp,
// simd/avx2.cpp, simd/neon.cpp), each of which defines its lane sets first. Include it only from
// those files, inside nothing: everything here has internal linkage, so code built for one
// instruction set is never shared with another through the linker.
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
//  2. Sum: for each sample, sum = t_sample(sum + gain_i * y_i) for i = 0..30
//     in band order, as the reference does (rounded to float after every
//     band; in a double-precision Pd not rounded), two samples side by side in a
//     128-bit vector: each band's pair of outputs is one plain load. Two
//     samples, not W: the sum is a few long chains of dependent steps, and
//     the 128-bit conversions have the shorter latency. Where there are four
//     passes, and in a short block, each pass's bands join the sums right
//     after it (SumEachPass).
//  3. The chunk's sums go to the output, after its input has been read, so
//     in and out may be the same memory.
//  4. At the block end the state gets the same flush as the reference's
//     (marblit_flush_state), done here on the vectors.
// The result is bit-identical to marblit_plain_rest_reference.
//
// The input history x1, x2 is the same in every band (all bands see the same
// input; nothing else writes it), and so is b1 (zero by design, checked at DSP
// start): b1 x1 is one scalar product per sample. A record that broke either
// goes to the reference routine instead.
//
// Most blocks need not add b1 x1 at all. With b1 = +0 and x1 finite it is a
// zero, and adding a zero to b0 x changes no bit (rounding to nearest, the
// mode the host runs in) unless b0 x is -0 and the zero is +0. b0 x is -0
// only for a band with b0 = 0 (a silent band) or an input of -0, or of a
// negative value small enough to underflow in b0 x or to be read as zero by
// a processor set to treat subnormals as zero (SampleBits below). So when no
// band is silent and no sample of the block is -0, such a tiny negative,
// infinite or NaN, the block runs without the addition, bit for bit the same;
// any other block keeps it. The -0 part of that test is needed for the
// outputs, not only for the state: late in a decay the lower bands ring far
// below the float range (their running sum rounds to -0) while the highest
// are flushed to zero, and such a band above a quarter of the sample rate
// then adds +0 with b1 x1 but -0 without it, which is the output's sign.
#include "plain/bank.h"
#include "glide.h"
#include "glide_line.h"

#include <cstdint>
#include <cstring>

namespace {

// How the band sum weights each band: by its gain (no glide in progress);
// during a glide by its glide's gain on the glide line (glide.h), formed in the sum from each
// band's line when no glide ends inside the block (kLines), else taken from
// a table of the chunk's gains (kTable). All three give the reference's
// weight at every sample, bit for bit.
enum class Weights { kGains, kLines, kTable };

// The sample numbers 1, 2, ..., of a vector's lanes, from a glide's first
// sample on (GlideGains).
alignas(64) const double kSampleOffsets[8] = {1, 2, 3, 4, 5, 6, 7, 8};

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

// The bits of a sample (float, or double in a double-precision Pd) that tell
// whether b1 x1 may be left out: the sign, the exponent, and the magnitude
// below which b0 x of a negative sample could be -0. For float samples that
// is the smallest normal float: a float subnormal read as zero (a processor
// set to treat subnormals as zero) gives -0, while b0 (above 1e-37 at any
// float sample rate) times any normal float stays far from underflow in
// double. For double samples it is 2^-600: b0 times anything above it stays
// normal, and double subnormals lie below it.
template <class S> struct SampleBits;
template <> struct SampleBits<float> {
    using Word = std::uint32_t;
    static constexpr Word kSign = 0x80000000u;
    static constexpr Word kExponent = 0x7f800000u;
    static constexpr Word kFloor = 0x00800000u; // 2^-126
};
template <> struct SampleBits<double> {
    using Word = std::uint64_t;
    static constexpr Word kSign = 0x8000000000000000u;
    static constexpr Word kExponent = 0x7ff0000000000000u;
    static constexpr Word kFloor = Word(1023 - 600) << 52; // 2^-600
};

// Whether b1 x1 is a zero that leaves b0 x unchanged at every sample of the
// block (see above): every sample finite, none of them -0 or a negative
// value so small that b0 x could come out -0, and the history x1 before the
// block finite.
bool HistoryProductVanishes(const t_sample *in, int n, double x1) {
    using B = SampleBits<t_sample>;
    typename B::Word awkward = 0;
    for (int j = 0; j < n; ++j) {
        typename B::Word bits;
        std::memcpy(&bits, &in[j], sizeof bits);
        const typename B::Word magnitude = bits & ~B::kSign;
        awkward |= typename B::Word((bits & B::kExponent) == B::kExponent) |
                   typename B::Word((bits & B::kSign) != 0 && magnitude < B::kFloor);
    }
    return awkward == 0 && marblit_finite(x1);
}

// The band sum's arithmetic for the host's sample type, on the two-sample
// vectors of lane set P: each addition rounded to float, as the reference
// rounds its float accumulator; in a double-precision Pd the accumulator is a
// double and nothing is rounded.
template <class P> struct SumRounding {
    using Pair = typename P::Doubles;
    static constexpr bool kToFloat = sizeof(t_sample) == sizeof(float);
    static Pair Round(Pair v) { return kToFloat ? P::RoundToFloat(v) : v; }
    // Both sums, or (count 1) the first, to out, in the sample type out has.
    static void Store(float *out, Pair v, int count) { P::StoreFloats(out, v, count); }
    static void Store(double *out, Pair v, int count) { P::StoreDoubles(out, v, count); }
};

// L: the lane set of the filters (W bands per vector); P: a lane set of two
// doubles per vector, for the two-sample band sums.
template <class L, class P> struct LaneKernel {
    using D = typename L::Doubles;
    static constexpr int W = L::kWidth;
    static constexpr int kGroups = kLaneCount / W;
    static constexpr int kPairs = kLaneCount / 2;
    // Two-sample tiles of a chunk: the band sum's vectors.
    static constexpr int kTiles = kChunkLength / 2;
    // The short block length that gets a routine of its own (see Run).
    static constexpr int kShortBlock = 16;
    // Vectors filtered side by side in one pass over a chunk (the lane set's
    // choice: their y1, y2 must leave registers for the rest).
    static constexpr int kGroupsPerPass = L::kGroupsPerPass;
    static constexpr int kPasses = kGroups / kGroupsPerPass;
    // The pairs of bands one pass filters.
    static constexpr int kPairsPerPass = kGroupsPerPass * W / 2;
    using Pair = typename P::Doubles;
    // Whether each pass's bands join the sums as soon as they are filtered,
    // so that the processor runs the sums' long chains of dependent steps
    // (31 additions, each rounded, per sample) alongside the next pass's
    // filters: the faster order with four or more passes of narrow vectors,
    // and in a block of kShortBlock samples (eight sums, which stay in
    // registers across a pass). With two passes of 256-bit vectors over a
    // whole chunk the sums held across a pass spill to memory, and the
    // plain order is the faster (docs/performance.md). kCount as Block's.
    static constexpr bool SumEachPass(int count) { return kPasses > 2 || count == kShortBlock; }
    static_assert(kGroups % kGroupsPerPass == 0, "whole passes");
    static_assert(kChunkLength % 2 == 0, "whole tiles per chunk");
    static_assert(W % 2 == 0, "whole band pairs per vector");
    static_assert(kLaneCount - kBandCount == 1, "LoadLast and StoreLast skip one lane");

    // The filters' state while a block runs: y1, y2 of every vector of bands,
    // and the input history, which is the same in every band.
    struct State {
        D y1[kGroups], y2[kGroups];
        double x1, x2;
    };

    // kGlide: the block runs during a glide, each band weighted by its
    // glide's gain at each sample (glide.h) rather than by its gain.
    template <bool kGlide>
    static void Run(t_marblit *x, const marblit_state &bank, const t_sample *in, t_sample *out,
                    int n) {
        const marblit_lanes &lanes = marblit_lanes_of(x);
        if (!lanes.uniform_b1 || !SameInEveryBand(bank.x1, bank.x2)) {
            (kGlide ? marblit_plain_glide_reference : marblit_plain_rest_reference)(x, bank, in,
                                                                                    out, n);
            return;
        }
        if (!kGlide)
            return Lengths<Weights::kGains>(x, bank, in, out, n);
        // The lines where the lane set is the faster with them (two bands
        // per vector: the table's stores and loads cost more than forming
        // each gain in the sum), for blocks of whole chunks, over which
        // their setup is spread (docs/performance.md).
        if constexpr (L::kGlideLines)
            if (n % kChunkLength == 0 && GlideLines(x, marblit_lanes_of(x), n))
                return Variant<Weights::kLines, kChunkLength>(Product(lanes, bank, in, n), x, bank,
                                                              in, out, n);
        Lengths<Weights::kTable>(x, bank, in, out, n);
    }
    // Whether the block adds b1 x1 (see HistoryProductVanishes).
    static bool Product(const marblit_lanes &lanes, const marblit_state &bank, const t_sample *in,
                        int n) {
        return !lanes.history_product_zero || !HistoryProductVanishes(in, n, bank.x1[0]);
    }
    // Pd's block lengths are powers of two. The commonest get routines whose
    // chunk length is a constant (kCount, see Block): any block of whole
    // chunks, and a block of kShortBlock samples.
    template <Weights kWeights>
    static void Lengths(t_marblit *x, const marblit_state &bank, const t_sample *in, t_sample *out,
                        int n) {
        const bool product = Product(marblit_lanes_of(x), bank, in, n);
        if (n % kChunkLength == 0)
            return Variant<kWeights, kChunkLength>(product, x, bank, in, out, n);
        if (n == kShortBlock)
            return Variant<kWeights, kShortBlock>(product, x, bank, in, out, n);
        Variant<kWeights, 0>(product, x, bank, in, out, n);
    }
    // The block routine with or without b1 x1, as `product` says.
    template <Weights kWeights, int kCount>
    static void Variant(bool product, t_marblit *x, const marblit_state &bank, const t_sample *in,
                        t_sample *out, int n) {
        product ? Block<true, kCount, kWeights>(x, bank, in, out, n)
                : Block<false, kCount, kWeights>(x, bank, in, out, n);
    }

    // kHistoryProduct: whether y adds b1 x1 (see HistoryProductVanishes).
    // kCount: when nonzero, the length of every chunk of the block, so that
    // the compiler lays the loops out for it (a block of kCount samples, or
    // of whole chunks); 0 for any block length. kWeights: how each band's
    // weight in the sum is had (Weights).
    template <bool kHistoryProduct, int kCount, Weights kWeights>
    static void Block(t_marblit *x, const marblit_state &bank, const t_sample *in, t_sample *out,
                      int n) {
        marblit_lanes &lanes = marblit_lanes_of(x);
        State state;
        LoadState(x, bank, lanes, state);
        for (int start = 0; start < n; start += kChunkLength) {
            const int count = kCount ? kCount : n - start < kChunkLength ? n - start : kChunkLength;
            TakeInput<kHistoryProduct>(lanes, state, in + start, count);
            if (kWeights == Weights::kTable)
                GlideGains(x, lanes, start, count);
            if (kWeights == Weights::kLines)
                GlideSamples(lanes, start);
            Pair sums[kTiles];
            for (int t = 0; t < kTiles; ++t)
                sums[t] = P::Broadcast(0.0);
#pragma GCC unroll 4
            for (int pass = 0; pass < kPasses; ++pass) {
                FilterPass<kHistoryProduct>(lanes, state, pass, count);
                if (SumEachPass(kCount))
                    SumPass<kWeights>(lanes, pass, count, sums);
            }
            if (!SumEachPass(kCount))
                for (int pass = 0; pass < kPasses; ++pass)
                    SumPass<kWeights>(lanes, pass, count, sums);
            StoreSums(sums, count, out + start);
        }
        FlushAndStoreState(bank, state);
    }

    // State in: every lane's y1, y2 straight from the channel's arrays (the
    // last vector reads only the bands there are; lane 31, the silent padding
    // band, starts at zero), the input history, and the gains in double, once
    // per block: the sum then takes each with a broadcast load, which needs
    // no conversion or shuffle of its own.
    __attribute__((always_inline)) static void
    LoadState(const t_marblit *x, const marblit_state &bank, marblit_lanes &lanes, State &state) {
        for (int g = 0; g < kGroups; ++g) {
            const bool last = g == kGroups - 1;
            state.y1[g] = last ? L::LoadLast(bank.y1 + g * W) : L::Load(bank.y1 + g * W);
            state.y2[g] = last ? L::LoadLast(bank.y2 + g * W) : L::Load(bank.y2 + g * W);
        }
        state.x1 = bank.x1[0];
        state.x2 = bank.x2[0];
        for (int i = 0; i < kBandCount; ++i)
            lanes.gains[i] = double(x->gains[i]);
    }

    // The chunk's input in double, behind the two samples before it, and b1 x1
    // for each sample (one product, as b1 and the history are the same in
    // every band): formed once for all passes. The history moves on.
    template <bool kHistoryProduct>
    __attribute__((always_inline)) static void TakeInput(marblit_lanes &lanes, State &state,
                                                         const t_sample *in, int count) {
        double *const inputs = lanes.inputs;
        inputs[0] = state.x2;
        inputs[1] = state.x1;
        for (int j = 0; j < count; ++j)
            inputs[j + 2] = double(in[j]);
        if (kHistoryProduct)
            for (int j = 0; j < count; ++j)
                lanes.history_products[j] = lanes.b1 * inputs[j + 1];
        state.x1 = inputs[count + 1];
        state.x2 = inputs[count];
    }

    // One pass's coefficients, taken into locals once per pass: the scratch
    // stores between two samples could alias the record's arrays, so
    // without them every sample would load them again.
    struct Coefficients {
        D b0[kGroupsPerPass], b2[kGroupsPerPass], a1[kGroupsPerPass], a2[kGroupsPerPass];
    };

    // Sample j of a pass: each of its vectors' y, and their state moved on.
    template <bool kHistoryProduct>
    __attribute__((always_inline)) static void
    Step(const marblit_lanes &lanes, const Coefficients &k, int j, D (&y1)[kGroupsPerPass],
         D (&y2)[kGroupsPerPass]) {
        const D X = L::BroadcastFrom(lanes.inputs + j + 2);
        const D X2 = L::BroadcastFrom(lanes.inputs + j);
        // b1 x1, not read where the block leaves it out.
        const D P1 = kHistoryProduct ? L::BroadcastFrom(lanes.history_products + j) : D();
#pragma GCC unroll 8
        for (int g = 0; g < kGroupsPerPass; ++g) {
            const D p0 = L::Mul(k.b0[g], X);
            const D p2 = L::Mul(k.b2[g], X2);
            const D q1 = L::Mul(k.a1[g], y1[g]);
            const D q2 = L::Mul(k.a2[g], y2[g]);
            const D p01 = kHistoryProduct ? L::Add(P1, p0) : p0;
            const D y = L::Sub(L::Sub(L::Add(p01, p2), q1), q2);
            y2[g] = y1[g];
            y1[g] = y;
        }
    }

    // 1. Filter one chunk through one pass of kGroupsPerPass vectors, with
    // their state in registers, two samples at a time, each pair then stored
    // into the scratch (y2 and y1 hold the outputs at j and j + 1).
    template <bool kHistoryProduct>
    __attribute__((always_inline)) static void FilterPass(marblit_lanes &lanes, State &state,
                                                          int pass, int count) {
        const int first = pass * kGroupsPerPass * W; // first lane of the pass
        const int group = pass * kGroupsPerPass;
        double *const scratch = lanes.chunk;
        D y1[kGroupsPerPass], y2[kGroupsPerPass];
        Coefficients k;
#pragma GCC unroll 8
        for (int g = 0; g < kGroupsPerPass; ++g) {
            y1[g] = state.y1[group + g];
            y2[g] = state.y2[group + g];
            const int lane = first + g * W;
            k.b0[g] = L::Load(lanes.b0 + lane);
            k.b2[g] = L::Load(lanes.b2 + lane);
            k.a1[g] = L::Load(lanes.a1 + lane);
            k.a2[g] = L::Load(lanes.a2 + lane);
        }
        int j = 0;
        for (; j + 1 < count; j += 2) {
            Step<kHistoryProduct>(lanes, k, j, y1, y2);
            Step<kHistoryProduct>(lanes, k, j + 1, y1, y2);
#pragma GCC unroll 8
            for (int g = 0; g < kGroupsPerPass; ++g)
                StoreSamplePair(scratch, first + g * W, j, y2[g], y1[g]);
        }
        if (j < count) {
            Step<kHistoryProduct>(lanes, k, j, y1, y2);
#pragma GCC unroll 8
            for (int g = 0; g < kGroupsPerPass; ++g)
                StoreSamplePair(scratch, first + g * W, j, y1[g], L::Broadcast(0.0));
        }
#pragma GCC unroll 8
        for (int g = 0; g < kGroupsPerPass; ++g) {
            state.y1[group + g] = y1[g];
            state.y2[group + g] = y2[g];
        }
    }

    // The scratch in sample pairs, scratch[vector][j / 2][row][W]: for the
    // outputs at samples j, j + 1 (j even) of one vector of bands, row 0 holds
    // the vector's bands 0, 2, ... and row 1 its bands 1, 3, ..., each band as
    // the pair (y at j, y at j + 1). `first` and `second` are the vector's
    // outputs at j and j + 1; a last, odd sample is stored with zeros as its
    // second, so no stale scratch enters the sum.
    __attribute__((always_inline)) static void StoreSamplePair(double *scratch, int lane, int j,
                                                               D first, D second) {
        D even, odd;
        L::Interleave(first, second, even, odd);
        double *const rows = scratch + (lane / W * kTiles + j / 2) * 2 * W;
        L::Store(rows, even);
        L::Store(rows + W, odd);
    }

    // During a glide, the gains of a chunk's samples (the formula of
    // glide.h): row i of the scratch holds band i's gain at the chunk's
    // samples j = 0, 1, ..., whole vectors of them (at most kChunkLength), so
    // that the band sum takes each band's pair of gains with one load. k is
    // position + (start + j + 1), the second term the same in every band and
    // exact (a small whole number), so formed once per chunk. A band whose
    // glide ended before the chunk holds its gain throughout, as the formula
    // gives it; one whose glide outlasts the chunk needs no comparison.
    __attribute__((always_inline)) static void GlideGains(const t_marblit *x, marblit_lanes &lanes,
                                                          int start, int count) {
        const marblit_glides &glide = x->glide;
        constexpr int kVectors = kChunkLength / W;
        const int vectors = (count + W - 1) / W;
        D samples[kVectors]; // start + j + 1 at each lane of each vector
        const D offsets = L::Load(kSampleOffsets);
        for (int v = 0; v < kVectors; ++v)
            samples[v] = L::Add(L::Broadcast(double(start + v * W)), offsets);
        const double last = double(start + vectors * W); // the largest of them
        for (int i = 0; i < kBandCount; ++i) {
            double *const row = lanes.glide_gains + i * kChunkLength;
            const double position = glide.position[i], length = glide.length[i];
            const D target = L::Broadcast(double(x->gains[i]));
            if (!(position + double(start + 1) < length)) {
                for (int v = 0; v < vectors; ++v)
                    L::Store(row + v * W, target);
                continue;
            }
            const D from = L::Broadcast(glide.from[i]), slope = L::Broadcast(glide.slope[i]);
            const D at = L::Broadcast(position);
            if (position + last < length) {
                for (int v = 0; v < vectors; ++v)
                    L::Store(row + v * W,
                             marblit_line_point<L>(from, slope, L::Add(at, samples[v])));
                continue;
            }
            const D end = L::Broadcast(length);
            for (int v = 0; v < vectors; ++v) {
                const D k = L::Add(at, samples[v]);
                L::Store(row + v * W,
                         L::SelectBelow(k, end, marblit_line_point<L>(from, slope, k), target));
            }
        }
    }

    // During a glide, whether every band keeps one rule through the block:
    // at rest throughout, or on its line throughout (no glide ends inside the
    // block; the largest sample number a tile forms is n + 1, the unused
    // second sample of an odd block's last tile). Then each band's line goes
    // into the lanes, g = from + slope * (at + s) with s = start + j + 1: for
    // a gliding band its glide's (at: its position), for a band at rest its
    // gain with slope -0 and at 0, which gives the gain exactly (adding the
    // -0 product changes no value, signed zeros included).
    static bool GlideLines(const t_marblit *x, marblit_lanes &lanes, int n) {
        const marblit_glides &glide = x->glide;
        const double last = double(n + 1);
        for (int i = 0; i < kBandCount; ++i) {
            const double position = glide.position[i], length = glide.length[i];
            if (!(position + 1.0 < length)) {
                lanes.glide_from[i] = double(x->gains[i]);
                lanes.glide_slope[i] = -0.0;
                lanes.glide_at[i] = 0.0;
            } else if (position + last < length) {
                lanes.glide_from[i] = glide.from[i];
                lanes.glide_slope[i] = glide.slope[i];
                lanes.glide_at[i] = position;
            } else {
                return false;
            }
        }
        return true;
    }

    // The sample numbers s = start + j + 1 of a chunk (kLines), exact.
    __attribute__((always_inline)) static void GlideSamples(marblit_lanes &lanes, int start) {
        for (int j = 0; j < kChunkLength; ++j)
            lanes.glide_samples[j] = double(start + j + 1);
    }

    // A band's weights in the sum, tile by tile, as kWeights says: its gain,
    // its line from + slope * (at + s) at the tile's two sample numbers, or
    // the pair from the chunk's table.
    template <Weights kWeights> struct BandWeights {
        Pair gain = P::Broadcast(0.0), from = gain, slope = gain, at = gain;
        const double *row = nullptr;
        BandWeights(const marblit_lanes &lanes, int band) {
            if constexpr (kWeights == Weights::kGains) {
                gain = P::BroadcastFrom(lanes.gains + band);
            } else if constexpr (kWeights == Weights::kLines) {
                from = P::BroadcastFrom(lanes.glide_from + band);
                slope = P::BroadcastFrom(lanes.glide_slope + band);
                at = P::BroadcastFrom(lanes.glide_at + band);
            } else {
                row = lanes.glide_gains + band * kChunkLength;
            }
        }
        Pair At(const marblit_lanes &lanes, int t) const {
            if constexpr (kWeights == Weights::kGains)
                return gain;
            else if constexpr (kWeights == Weights::kLines)
                return marblit_line_point<P>(from, slope,
                                             P::Add(at, P::Load(lanes.glide_samples + 2 * t)));
            else
                return P::Load(row + 2 * t);
        }
    };

    // 2. The band sum of a chunk, tile t holding samples 2t and 2t + 1, bands
    // in order 0..30, taken one pass's bands at a time (pairs of bands
    // kPairsPerPass * pass on). Band 2p is row 0 of its vector's tile, band
    // 2p + 1 the same place in row 1. Each band's weights as kWeights says.
    template <Weights kWeights>
    __attribute__((always_inline)) static void SumPass(const marblit_lanes &lanes, int pass,
                                                       int count, Pair (&sums)[kTiles]) {
        using Sum = SumRounding<P>;
        const int tiles = (count + 1) / 2;
        const double *const scratch = lanes.chunk;
#pragma GCC unroll 8
        for (int p = pass * kPairsPerPass; p < (pass + 1) * kPairsPerPass; ++p) {
            const bool both = 2 * p + 1 < kBandCount;
            const BandWeights<kWeights> even(lanes, 2 * p), odd(lanes, both ? 2 * p + 1 : 2 * p);
            const double *const column = scratch + 2 * p / W * kTiles * 2 * W + 2 * p % W;
#pragma GCC unroll 16
            for (int t = 0; t < kTiles; ++t) {
                if (t >= tiles)
                    continue;
                const double *const at = column + t * 2 * W;
                Pair sum = Sum::Round(P::Add(sums[t], P::Mul(even.At(lanes, t), P::Load(at))));
                if (both)
                    sum = Sum::Round(P::Add(sum, P::Mul(odd.At(lanes, t), P::Load(at + W))));
                sums[t] = sum;
            }
        }
    }

    // 3. Out, after the chunk's input has been read.
    __attribute__((always_inline)) static void StoreSums(const Pair (&sums)[kTiles], int count,
                                                         t_sample *out) {
        const int tiles = (count + 1) / 2;
        for (int t = 0; t < tiles; ++t)
            SumRounding<P>::Store(out + 2 * t, sums[t], count - 2 * t < 2 ? 1 : 2);
    }

    // 4. The block-end flush (the reference's marblit_flush_state, on the
    // vectors), then the state back into the channel's arrays.
    __attribute__((always_inline)) static void FlushAndStoreState(const marblit_state &bank,
                                                                  const State &state) {
        const D x1s = L::Broadcast(marblit_flushed(state.x1));
        const D x2s = L::Broadcast(marblit_flushed(state.x2));
        // The arrays, taken once: the vector stores could alias the record.
        double *const y1_out = bank.y1, *const y2_out = bank.y2;
        double *const x1_out = bank.x1, *const x2_out = bank.x2;
        for (int g = 0; g < kGroups; ++g) {
            const int lane = g * W;
            if (g < kGroups - 1) {
                L::Store(y1_out + lane, L::Flushed(state.y1[g]));
                L::Store(y2_out + lane, L::Flushed(state.y2[g]));
                L::Store(x1_out + lane, x1s);
                L::Store(x2_out + lane, x2s);
            } else {
                L::StoreLast(y1_out + lane, L::Flushed(state.y1[g]));
                L::StoreLast(y2_out + lane, L::Flushed(state.y2[g]));
                L::StoreLast(x1_out + lane, x1s);
                L::StoreLast(x2_out + lane, x2s);
            }
        }
    }
};

} // namespace
