// The plain bank's band design at DSP start, and its reference block
// routines (bank.h).
#include "plain/bank.h"
#include "glide.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfLn2 = 0.34657359027997264; // ln 2 / 2

// Copies the designed coefficients into the vector routines' padded lanes
// (the padding lane stays silent), with what the routines need to know of b1:
// whether it is one value in every band, and whether it is +0 with no band
// silent (b0 > 0 everywhere), so that b1 x1 can be left out of most blocks.
void PackLanes(t_marblit *x) {
    marblit_lanes &lanes = marblit_lanes_of(x);
    for (int i = 0; i < kLaneCount; ++i) {
        const bool band = i < kBandCount;
        lanes.b0[i] = band ? x->b0[i] : 0.0;
        lanes.b2[i] = band ? x->b2[i] : 0.0;
        lanes.a1[i] = band ? x->a1[i] : 0.0;
        lanes.a2[i] = band ? x->a2[i] : 0.0;
    }
    lanes.b1 = x->b1[0];
    bool uniform = true, sounding = true;
    for (int i = 0; i < kBandCount; ++i) {
        uniform = uniform && std::memcmp(&x->b1[i], &x->b1[0], sizeof(double)) == 0;
        sounding = sounding && x->b0[i] > 0.0;
    }
    const double positive_zero = 0.0;
    lanes.uniform_b1 = uniform;
    lanes.history_product_zero =
        uniform && sounding && std::memcmp(&lanes.b1, &positive_zero, sizeof(double)) == 0;
}

} // namespace

void marblit_plain_prepare(t_marblit *x) {
    const double sample_rate = double(x->sample_rate);
    const double k = double(x->bandwidth) * kHalfLn2;
    for (int i = 0; i < kBandCount; ++i) {
        const double w0 = double(x->frequencies[i]) * kTwoPi / sample_rate;
        const double s = std::sin(w0);
        const double c = std::cos(w0);
        const double alpha = s * std::sinh(w0 * k / s);
        // 1 + alpha is rounded to float on purpose: it sets the exact peak
        // gain of the lowest bands (0.99958 for band 0 at 44100 Hz).
        const double d = double(static_cast<float>(1.0 + alpha));
        double b0 = alpha / d;
        double b1 = 0.0 / d;
        double b2 = -alpha / d;
        double a1 = (c * -2.0) / d;
        double a2 = (1.0 - alpha) / d;
        const bool above_nyquist = 2.0 * double(x->frequencies[i]) >= sample_rate;
        if (above_nyquist || !marblit_finite(b0) || !marblit_finite(b1) || !marblit_finite(b2) ||
            !marblit_finite(a1) || !marblit_finite(a2)) {
            // A centre at or above half the sample rate would fold down and
            // pass a wide band; one on a multiple of it designs to NaN.
            b0 = b1 = b2 = a1 = a2 = 0.0;
            for (int c = 0; c < x->channels; ++c) {
                const marblit_state state = marblit_channel_state(x, c);
                state.y1[i] = 0.0;
                state.y2[i] = 0.0;
            }
        }
        x->b0[i] = b0;
        x->b1[i] = b1;
        x->b2[i] = b2;
        x->a1[i] = a1;
        x->a2[i] = a2;
    }
    PackLanes(x);
}

void marblit_flush_state(const marblit_state &state) {
    for (double *values : {state.x1, state.x2, state.y1, state.y2})
        for (int i = 0; i < kBandCount; ++i)
            values[i] = marblit_flushed(values[i]);
}

namespace {

// The reference routine; kGlide: each band's weight at each sample is its
// glide's gain (glide.h), which for a band at rest is its gain.
template <bool kGlide>
void ReferenceBlock(t_marblit *x, const marblit_state &state, const t_sample *in, t_sample *out,
                    int n) {
    t_sample *sum = x->block_buffer;
    std::memset(sum, 0, sizeof(t_sample) * size_t(n));
    const marblit_glides &glide = x->glide;
    for (int i = 0; i < kBandCount; ++i) {
        const double b0 = x->b0[i], b1 = x->b1[i], b2 = x->b2[i];
        const double a1 = x->a1[i], a2 = x->a2[i];
        const double gain = double(x->gains[i]);
        const double position = glide.position[i];
        double x1 = state.x1[i], x2 = state.x2[i], y1 = state.y1[i], y2 = state.y2[i];
        for (int j = 0; j < n; ++j) {
            const double xj = double(in[j]);
            const double y = ((b1 * x1 + b0 * xj) + b2 * x2) - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = xj;
            y2 = y1;
            y1 = y;
            const double weight =
                kGlide ? marblit_glide_gain(glide, i, position + double(j + 1), gain) : gain;
            // Rounded to the host's sample type: float, or double in a
            // double-precision Pd (where the cast changes nothing).
            sum[j] = static_cast<t_sample>(double(sum[j]) + weight * y);
        }
        state.x1[i] = x1;
        state.x2[i] = x2;
        state.y1[i] = y1;
        state.y2[i] = y2;
    }
    // The output is written only now, so in and out may share memory.
    std::memcpy(out, sum, sizeof(t_sample) * size_t(n));
    marblit_flush_state(state);
}

} // namespace

void marblit_plain_rest_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                  t_sample *out, int n) {
    ReferenceBlock<false>(x, state, in, out, n);
}

void marblit_plain_glide_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                                   t_sample *out, int n) {
    ReferenceBlock<true>(x, state, in, out, n);
}

void marblit_silent_block(t_marblit *, const marblit_state &, const t_sample *, t_sample *out,
                          int n) {
    std::memset(out, 0, sizeof(t_sample) * size_t(n));
}
