// The vector block routine on AVX2, four bands per vector. This file alone is
// compiled for AVX2 (without FMA); it runs only where the processor reports
// AVX2, as chosen at DSP start.
#include <immintrin.h>

#include "filter_bank_lanes.h"

namespace {

struct Avx2 {
    using Doubles = __m256d;
    static constexpr int kWidth = 4;

    static __m256d Load(const double *p) { return _mm256_loadu_pd(p); }
    static void Store(double *p, __m256d v) { _mm256_storeu_pd(p, v); }
    static __m256d Broadcast(double v) { return _mm256_set1_pd(v); }
    static __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
    static __m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
    static __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
    static __m256d RoundToFloat(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    // rows: four samples of four bands; column[l]: band l at the four samples.
    static void Transpose(const double *rows, __m256d column[4]) {
        const __m256d r0 = _mm256_loadu_pd(rows), r1 = _mm256_loadu_pd(rows + 4);
        const __m256d r2 = _mm256_loadu_pd(rows + 8), r3 = _mm256_loadu_pd(rows + 12);
        const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
        const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
        column[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
        column[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
        column[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
        column[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
    }
    static void StoreFloats(float *out, __m256d v, int count) {
        const __m128 f = _mm256_cvtpd_ps(v);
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
