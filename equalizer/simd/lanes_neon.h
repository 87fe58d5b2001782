// The lane operations on AArch64's Advanced SIMD (NEON), two doubles a
// vector; plain multiplies and adds only (the build forbids contraction, so
// no fmla). Included only by the files of the AArch64 routines (the
// equalizer's simd/neon.cpp, the analyzer's), inside nothing.
#ifndef MARBLIT_SIMD_LANES_NEON_H
#define MARBLIT_SIMD_LANES_NEON_H

#include <arm_neon.h>

#include "plain/bank.h"

#include <cstdint>

namespace {

struct Neon {
    using Doubles = float64x2_t;
    static constexpr int kWidth = 2;
    // Vectors filtered side by side: their y1, y2 and the pass's
    // coefficients fill 24 of the 32 vector registers. (Why not eight:
    // bench/README.md.)
    static constexpr int kGroupsPerPass = 4;
    // Accurate mode's resonators side by side (resonators_lanes.h): eight
    // vectors' state in registers hides the recursion's latency (four on
    // x86, with half the registers; bench/README.md).
    static constexpr int kResonatorsPerPass = 8;
    // During a glide, gains formed in the sum from each band's line, as on
    // SSE2 (two bands per vector).
    static constexpr bool kGlideLines = true;

    static float64x2_t Load(const double *p) { return vld1q_f64(p); }
    static void Store(double *p, float64x2_t v) { vst1q_f64(p, v); }
    // The last vector of bands: one band and the padding lane, which reads
    // as zero and is never written.
    static float64x2_t LoadLast(const double *p) { return vsetq_lane_f64(*p, vdupq_n_f64(0.0), 0); }
    static void StoreLast(double *p, float64x2_t v) { vst1q_lane_f64(p, v, 0); }
    static float64x2_t Broadcast(double v) { return vdupq_n_f64(v); }
    static float64x2_t BroadcastFrom(const double *p) { return vld1q_dup_f64(p); }
    static float64x2_t Add(float64x2_t a, float64x2_t b) { return vaddq_f64(a, b); }
    static float64x2_t Sub(float64x2_t a, float64x2_t b) { return vsubq_f64(a, b); }
    static float64x2_t Mul(float64x2_t a, float64x2_t b) { return vmulq_f64(a, b); }
    static float64x2_t Div(float64x2_t a, float64x2_t b) { return vdivq_f64(a, b); }
    // Per lane: x where a < b, else y.
    static float64x2_t SelectBelow(float64x2_t a, float64x2_t b, float64x2_t x, float64x2_t y) {
        return vbslq_f64(vcltq_f64(a, b), x, y);
    }
    // Rounds both lanes to float and widens them back.
    static float64x2_t RoundToFloat(float64x2_t v) { return vcvt_f64_f32(vcvt_f32_f64(v)); }
    // marblit_flushed on both lanes (NaN fails both tests).
    static float64x2_t Flushed(float64x2_t v) {
        const float64x2_t magnitude = vabsq_f64(v);
        const uint64x2_t keep = vandq_u64(vcgeq_f64(magnitude, vdupq_n_f64(kFlushFloor)),
                                          vcleq_f64(magnitude, vdupq_n_f64(kLargestFinite)));
        return vreinterpretq_f64_u64(vandq_u64(vreinterpretq_u64_f64(v), keep));
    }
    // even: a0 b0; odd: a1 b1.
    static void Interleave(float64x2_t a, float64x2_t b, float64x2_t &even, float64x2_t &odd) {
        even = vzip1q_f64(a, b);
        odd = vzip2q_f64(a, b);
    }
    // Both lanes, or (count 1) the first, to out: rounded to float, or as
    // they are.
    static void StoreFloats(float *out, float64x2_t v, int count) {
        const float32x2_t f = vcvt_f32_f64(v);
        if (count == 2)
            vst1_f32(out, f);
        else
            vst1_lane_f32(out, f, 0);
    }
    static void StoreDoubles(double *out, float64x2_t v, int count) {
        if (count == 2)
            vst1q_f64(out, v);
        else
            vst1q_lane_f64(out, v, 0);
    }
};

} // namespace

#endif // MARBLIT_SIMD_LANES_NEON_H
