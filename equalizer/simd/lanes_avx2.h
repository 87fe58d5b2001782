// The lane operations on AVX2's 256-bit vectors, four doubles each (no FMA:
// the sums stay exact). Included only by files compiled for AVX2 (the
// equalizer's simd/avx2.cpp, the analyzer's), inside nothing: internal
// linkage, so no code built for AVX2 is shared with another file.
#ifndef MARBLIT_SIMD_LANES_AVX2_H
#define MARBLIT_SIMD_LANES_AVX2_H

#include <immintrin.h>

#include "plain/bank.h"

namespace {

struct Avx2 {
    using Doubles = __m256d;
    static constexpr int kWidth = 4;
    // Vectors filtered side by side: their y1, y2 fill 8 of the 16 vector
    // registers, which leaves room for the rest.
    static constexpr int kGroupsPerPass = 4;
    // Accurate mode's resonators side by side (resonators_lanes.h).
    static constexpr int kResonatorsPerPass = 4;
    // During a glide, gains from the chunk's table (four samples per vector
    // fill it cheaply).
    static constexpr bool kGlideLines = false;

    static __m256d Load(const double *p) { return _mm256_loadu_pd(p); }
    static void Store(double *p, __m256d v) { _mm256_storeu_pd(p, v); }
    // The last vector of bands: three bands and the padding lane, which reads
    // as zero and is never written.
    static __m256d LoadLast(const double *p) {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p)), _mm_load_sd(p + 2), 1);
    }
    static void StoreLast(double *p, __m256d v) {
        _mm_storeu_pd(p, _mm256_castpd256_pd128(v));
        _mm_store_sd(p + 2, _mm256_extractf128_pd(v, 1));
    }
    static __m256d Broadcast(double v) { return _mm256_set1_pd(v); }
    static __m256d BroadcastFrom(const double *p) { return _mm256_broadcast_sd(p); }
    static __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
    static __m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
    static __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
    static __m256d Div(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
    // Per lane: x where a < b, else y.
    static __m256d SelectBelow(__m256d a, __m256d b, __m256d x, __m256d y) {
        return _mm256_blendv_pd(y, x, _mm256_cmp_pd(a, b, _CMP_LT_OQ));
    }
    // marblit_flushed on all four lanes (NaN fails both tests).
    static __m256d Flushed(__m256d v) {
        const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
        const __m256d keep =
            _mm256_and_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(kFlushFloor), _CMP_GE_OQ),
                          _mm256_cmp_pd(magnitude, _mm256_set1_pd(kLargestFinite), _CMP_LE_OQ));
        return _mm256_and_pd(v, keep);
    }
    // even: a0 b0 a2 b2; odd: a1 b1 a3 b3 (in-lane, the cheap unpack).
    static void Interleave(__m256d a, __m256d b, __m256d &even, __m256d &odd) {
        even = _mm256_unpacklo_pd(a, b);
        odd = _mm256_unpackhi_pd(a, b);
    }
};

} // namespace

#endif // MARBLIT_SIMD_LANES_AVX2_H
