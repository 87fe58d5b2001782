// The vector block routine on SSE2, two bands per vector: the baseline of
// every x86-64 processor.
#include <emmintrin.h>

#include "filter_bank_lanes.h"

namespace {

struct Sse2 {
    using Doubles = __m128d;
    static constexpr int kWidth = 2;
    // Whole rows and band pairs are the same layout two bands wide.
    static constexpr int kWholeRowsUpTo = 0;
    // Its vectors are two samples wide already.
    static constexpr int kNarrowSumUpTo = 0;
    using Narrow = Sse2;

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
    // One vector is one band pair at one sample.
    static void StorePairs(double *row, __m128d v) { _mm_storeu_pd(row, v); }
    // rows: a pair at two samples; column[0], column[1]: its two bands at them.
    // The same from rows `stride` doubles apart.
    static void RowPairColumns(const double *rows, int stride, __m128d column[2]) {
        const __m128d r0 = _mm_loadu_pd(rows), r1 = _mm_loadu_pd(rows + stride);
        column[0] = _mm_unpacklo_pd(r0, r1);
        column[1] = _mm_unpackhi_pd(r0, r1);
    }
    static void PairColumns(const double *rows, __m128d column[2]) {
        const __m128d r0 = _mm_loadu_pd(rows), r1 = _mm_loadu_pd(rows + 2);
        column[0] = _mm_unpacklo_pd(r0, r1);
        column[1] = _mm_unpackhi_pd(r0, r1);
    }
    static void StoreFloats(float *out, __m128d v, int count) {
        float lanes[4];
        _mm_storeu_ps(lanes, _mm_cvtpd_ps(v));
        for (int i = 0; i < count; ++i)
            out[i] = lanes[i];
    }
};

} // namespace

void marblit_kernel_sse2(t_marblit *x, const t_sample *in, t_sample *out, int n) {
    LaneKernel<Sse2>::Run(x, in, out, n);
}
