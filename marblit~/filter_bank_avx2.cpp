// The vector block routine on AVX2, four bands per vector. This file alone is
// compiled for AVX2 (without FMA); it runs only where the processor reports
// AVX2, as chosen at DSP start.
#include <immintrin.h>

#include "filter_bank_lanes.h"

namespace {

struct Avx2 {
    using Doubles = __m256d;
    static constexpr int kWidth = 4;
    // Block lengths up to which the whole-row scratch layout is used.
    static constexpr int kWholeRowsUpTo = 16;
    // Block lengths up to which the band sum runs on two-sample vectors.
    static constexpr int kNarrowSumUpTo = 8;
    using Narrow = Lanes128; // see SumChunk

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
    static __m256d RoundToFloat(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    // Keeps v where 1e-150 <= |v| <= DBL_MAX, else +0 (NaN fails both tests).
    static __m256d Flushed(__m256d v) {
        const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
        const __m256d keep = _mm256_and_pd(
            _mm256_cmp_pd(magnitude, _mm256_set1_pd(1e-150), _CMP_GE_OQ),
            _mm256_cmp_pd(magnitude, _mm256_set1_pd(1.7976931348623157e308), _CMP_LE_OQ));
        return _mm256_and_pd(v, keep);
    }
    // One vector is two band pairs at one sample: each half goes to its pair's
    // row (the next pair's rows start kChunkLength samples further on).
    static void StorePairs(double *row, __m256d v) {
        _mm_storeu_pd(row, _mm256_castpd256_pd128(v));
        _mm_storeu_pd(row + kChunkLength * 2, _mm256_extractf128_pd(v, 1));
    }
    // rows: a pair at four samples; column[0], column[1]: its two bands at
    // them, in the sample order 0, 2, 1, 3 (an in-lane unpack is cheap, one
    // across the halves is not).
    static void PairColumns(const double *rows, __m256d column[2]) {
        const __m256d r01 = _mm256_loadu_pd(rows), r23 = _mm256_loadu_pd(rows + 4);
        column[0] = _mm256_unpacklo_pd(r01, r23);
        column[1] = _mm256_unpackhi_pd(r01, r23);
    }
    // rows: one half of a vector's rows at four samples (four doubles apart);
    // the same columns as PairColumns gives.
    static void RowPairColumns(const double *rows, int stride, __m256d column[2]) {
        const __m256d r01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(rows)),
                                                 _mm_loadu_pd(rows + stride), 1);
        const __m256d r23 =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(rows + 2 * stride)),
                                 _mm_loadu_pd(rows + 3 * stride), 1);
        column[0] = _mm256_unpacklo_pd(r01, r23);
        column[1] = _mm256_unpackhi_pd(r01, r23);
    }
    // v holds samples 0, 2, 1, 3 (see PairColumns); out gets them in order.
    static void StoreFloats(float *out, __m256d v, int count) {
        __m128 f = _mm256_cvtpd_ps(v);
        f = _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 1, 2, 0));
        if (count == 4) {
            _mm_storeu_ps(out, f);
        } else {
            float lanes[4];
            _mm_storeu_ps(lanes, f);
            for (int i = 0; i < count; ++i)
                out[i] = lanes[i];
        }
    }
};

} // namespace

void marblit_kernel_avx2(t_marblit *x, const t_sample *in, t_sample *out, int n) {
    LaneKernel<Avx2>::Run(x, in, out, n);
}
