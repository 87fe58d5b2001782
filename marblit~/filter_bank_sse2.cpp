// The vector block routine on SSE2, two bands per vector: the baseline of
// every x86-64 processor.
#include <emmintrin.h>

#include "filter_bank_lanes.h"

namespace {

struct Sse2 {
    using Doubles = __m128d;
    static constexpr int kWidth = 2;

    static __m128d Load(const double *p) { return _mm_loadu_pd(p); }
    static void Store(double *p, __m128d v) { _mm_storeu_pd(p, v); }
    static __m128d Broadcast(double v) { return _mm_set1_pd(v); }
    static __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
    static __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
    static __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
    // Rounds both lanes to float and widens them back.
    static __m128d RoundToFloat(__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
    // rows: two samples of two bands; column[l]: band l at the two samples.
    static void Transpose(const double *rows, __m128d column[2]) {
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
