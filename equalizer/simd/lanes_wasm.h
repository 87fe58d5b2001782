// The lane operations on WebAssembly's 128-bit SIMD (f64x2), two doubles a
// vector, the shape of the NEON set; plain multiplies and adds only (wasm
// has no fused multiply-add in its SIMD set). Conversions to float and back
// round to nearest, as the C casts of the reference routine do (wasm has no
// other rounding mode). Included only by the files of the wasm SIMD
// routines (the equalizer's simd/wasm_simd.cpp, the analyzer's), inside
// nothing. Built with -msimd128; an engine without SIMD cannot load such a
// module at all, so the web build ships a second module without this row.
#ifndef MARBLIT_SIMD_LANES_WASM_H
#define MARBLIT_SIMD_LANES_WASM_H

#include <wasm_simd128.h>

#include "plain/bank.h"

namespace {

struct WasmSimd {
    using Doubles = v128_t;
    static constexpr int kWidth = 2;
    // Vectors filtered side by side, and resonators: as on SSE2, which is
    // what the engines compile these instructions to on x86-64 (16 vector
    // registers).
    static constexpr int kGroupsPerPass = 4;
    static constexpr int kResonatorsPerPass = 4;
    // During a glide, gains formed in the sum from each band's line.
    static constexpr bool kGlideLines = true;

    static v128_t Load(const double *p) { return wasm_v128_load(p); }
    static void Store(double *p, v128_t v) { wasm_v128_store(p, v); }
    // The last vector of bands: one band and the padding lane, which reads
    // as zero and is never written.
    static v128_t LoadLast(const double *p) { return wasm_f64x2_make(*p, 0.0); }
    static void StoreLast(double *p, v128_t v) { *p = wasm_f64x2_extract_lane(v, 0); }
    static v128_t Broadcast(double v) { return wasm_f64x2_splat(v); }
    static v128_t BroadcastFrom(const double *p) { return wasm_f64x2_splat(*p); }
    static v128_t Add(v128_t a, v128_t b) { return wasm_f64x2_add(a, b); }
    static v128_t Sub(v128_t a, v128_t b) { return wasm_f64x2_sub(a, b); }
    static v128_t Mul(v128_t a, v128_t b) { return wasm_f64x2_mul(a, b); }
    static v128_t Div(v128_t a, v128_t b) { return wasm_f64x2_div(a, b); }
    // Per lane: x where a < b, else y.
    static v128_t SelectBelow(v128_t a, v128_t b, v128_t x, v128_t y) {
        return wasm_v128_bitselect(x, y, wasm_f64x2_lt(a, b));
    }
    // Rounds both lanes to float and widens them back.
    static v128_t RoundToFloat(v128_t v) {
        return wasm_f64x2_promote_low_f32x4(wasm_f32x4_demote_f64x2_zero(v));
    }
    // marblit_flushed on both lanes (NaN fails both tests).
    static v128_t Flushed(v128_t v) {
        const v128_t magnitude = wasm_f64x2_abs(v);
        const v128_t keep =
            wasm_v128_and(wasm_f64x2_ge(magnitude, wasm_f64x2_splat(kFlushFloor)),
                          wasm_f64x2_le(magnitude, wasm_f64x2_splat(kLargestFinite)));
        return wasm_v128_and(v, keep);
    }
    // even: a0 b0; odd: a1 b1.
    static void Interleave(v128_t a, v128_t b, v128_t &even, v128_t &odd) {
        even = wasm_i64x2_shuffle(a, b, 0, 2);
        odd = wasm_i64x2_shuffle(a, b, 1, 3);
    }
    // Both lanes, or (count 1) the first, to out: rounded to float, or as
    // they are.
    static void StoreFloats(float *out, v128_t v, int count) {
        const v128_t f = wasm_f32x4_demote_f64x2_zero(v);
        out[0] = wasm_f32x4_extract_lane(f, 0);
        if (count == 2)
            out[1] = wasm_f32x4_extract_lane(f, 1);
    }
    static void StoreDoubles(double *out, v128_t v, int count) {
        out[0] = wasm_f64x2_extract_lane(v, 0);
        if (count == 2)
            out[1] = wasm_f64x2_extract_lane(v, 1);
    }
};

} // namespace

#endif // MARBLIT_SIMD_LANES_WASM_H
