// The routine table's AVX2 row: the plain bank's two block routines,
// accurate mode's two and the refit's solve, four doubles per vector. This
// file alone is compiled for AVX2 (without FMA); it runs only where the
// processor reports AVX2, as chosen at DSP start.
#include <immintrin.h>

#include "simd/lanes_x86.h"

#include "plain/bank_lanes.h"
#include "accurate/fit_lanes.h"
#include "accurate/resonators_lanes.h"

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

void marblit_plain_rest_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                             t_sample *out, int n) {
    LaneKernel<Avx2, Lanes128>::Run<false>(x, state, in, out, n);
}

void marblit_plain_glide_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                              t_sample *out, int n) {
    LaneKernel<Avx2, Lanes128>::Run<true>(x, state, in, out, n);
}

void marblit_accurate_rest_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                t_sample *out, int n) {
    ResonatorLanes<Avx2>::Rest(x, state, in, out, n);
}

void marblit_accurate_glide_avx2(t_marblit *x, const marblit_state &state, const t_sample *in,
                                 t_sample *out, int n) {
    ResonatorLanes<Avx2>::Glide(x, state, in, out, n);
}

void marblit_fit_solve_avx2(const marblit_basis &basis, marblit_fit_scratch &scratch) {
    FitLanes<Avx2>::Solve(basis, scratch);
}
