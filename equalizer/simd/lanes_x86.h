// The lane operations on x86-64's 128-bit vectors, two doubles each: the
// SSE2 routine's own, and every x86-64 routine's for the two-sample band sums
// (compiled in the AVX2 file with the AVX encoding). Included, like the
// templates it feeds, only by the files of the x86-64 instruction sets.
#ifndef MARBLIT_SIMD_LANES_X86_H
#define MARBLIT_SIMD_LANES_X86_H

#include "plain/bank.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// Two doubles per vector.
struct Lanes128 {
    using Doubles = __m128d;
    static constexpr int kWidth = 2;
    // Vectors filtered side by side: their y1, y2 fill 8 of the 16 vector
    // registers, which leaves room for the rest.
    static constexpr int kGroupsPerPass = 4;
    // Accurate mode's resonators side by side (resonators_lanes.h).
    static constexpr int kResonatorsPerPass = 4;
    // During a glide, gains formed in the sum from each band's line.
    static constexpr bool kGlideLines = true;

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
    static __m128d Div(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
    // Per lane: x where a < b, else y.
    static __m128d SelectBelow(__m128d a, __m128d b, __m128d x, __m128d y) {
        const __m128d below = _mm_cmplt_pd(a, b);
        return _mm_or_pd(_mm_and_pd(below, x), _mm_andnot_pd(below, y));
    }
    // Rounds both lanes to float and widens them back.
    static __m128d RoundToFloat(__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
    // marblit_flushed on both lanes (NaN fails both tests).
    static __m128d Flushed(__m128d v) {
        const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
        const __m128d keep = _mm_and_pd(_mm_cmpge_pd(magnitude, _mm_set1_pd(kFlushFloor)),
                                        _mm_cmple_pd(magnitude, _mm_set1_pd(kLargestFinite)));
        return _mm_and_pd(v, keep);
    }
    // even: a0 b0; odd: a1 b1.
    static void Interleave(__m128d a, __m128d b, __m128d &even, __m128d &odd) {
        even = _mm_unpacklo_pd(a, b);
        odd = _mm_unpackhi_pd(a, b);
    }
    // Both lanes, or (count 1) the first, to out: rounded to float, or as
    // they are.
    static void StoreFloats(float *out, __m128d v, int count) {
        const __m128 f = _mm_cvtpd_ps(v);
        if (count == 2) {
            const double both = _mm_cvtsd_f64(_mm_castps_pd(f));
            std::memcpy(out, &both, sizeof both);
        } else {
            out[0] = _mm_cvtss_f32(f);
        }
    }
    static void StoreDoubles(double *out, __m128d v, int count) {
        if (count == 2)
            _mm_storeu_pd(out, v);
        else
            _mm_store_sd(out, v);
    }
};

} // namespace

#endif // MARBLIT_SIMD_LANES_X86_H
