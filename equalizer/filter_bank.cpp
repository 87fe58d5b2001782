// Band design at DSP start, and the reference block routine.
#include "filter_bank.h"
#include "host_features.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#if MARBLIT_X86
#include <cpuid.h>
#endif

namespace {

#if MARBLIT_X86
// Whether the processor has AVX2 and the system saves its registers: CPUID
// leaf 7's AVX2 bit, leaf 1's AVX and OSXSAVE, and the XMM and YMM state
// enabled in XCR0. Asked directly rather than through the compiler's
// __builtin_cpu_supports, whose table lives in a runtime library (libgcc,
// compiler-rt) that not every build links, macOS's among them.
bool ProcessorHasAvx2() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    unsigned xcr0_low, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    const unsigned kXmmYmm = 0x6;
    if ((xcr0_low & kXmmYmm) != kXmmYmm || __get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
}
#endif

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

marblit_kernel marblit_kernel_for(marblit_path path) {
    switch (path == marblit_path::automatic ? marblit_best_path() : path) {
#if MARBLIT_X86
    case marblit_path::sse2:
        return marblit_kernel_sse2;
    case marblit_path::avx2:
        return marblit_kernel_avx2;
#endif
#if MARBLIT_AARCH64
    case marblit_path::neon:
        return marblit_kernel_neon;
#endif
    default:
        return marblit_kernel_reference;
    }
}

bool marblit_path_supported(marblit_path path) {
    switch (path) {
#if MARBLIT_X86
    case marblit_path::sse2: // every x86-64 has SSE2
#endif
#if MARBLIT_AARCH64
    case marblit_path::neon: // every AArch64 has Advanced SIMD
#endif
    case marblit_path::automatic:
    case marblit_path::reference:
        return true;
#if MARBLIT_X86
    case marblit_path::avx2:
        return ProcessorHasAvx2(); // asked at each DSP start: a few CPUID calls
#endif
    default:
        return false;
    }
}

marblit_path marblit_best_path() {
#if MARBLIT_X86
    return marblit_path_supported(marblit_path::avx2) ? marblit_path::avx2 : marblit_path::sse2;
#elif MARBLIT_AARCH64
    return marblit_path::neon;
#else
    return marblit_path::reference;
#endif
}

void marblit_design_bands(t_marblit *x) {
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
}

void marblit_flush_state(const marblit_state &state) {
    for (double *values : {state.x1, state.x2, state.y1, state.y2})
        for (int i = 0; i < kBandCount; ++i)
            values[i] = marblit_flushed(values[i]);
}

void marblit_kernel_reference(t_marblit *x, const marblit_state &state, const t_sample *in,
                              t_sample *out, int n) {
    t_sample *sum = x->block_buffer;
    std::memset(sum, 0, sizeof(t_sample) * size_t(n));
    for (int i = 0; i < kBandCount; ++i) {
        const double b0 = x->b0[i], b1 = x->b1[i], b2 = x->b2[i];
        const double a1 = x->a1[i], a2 = x->a2[i];
        const double gain = double(x->gains[i]);
        double x1 = state.x1[i], x2 = state.x2[i], y1 = state.y1[i], y2 = state.y2[i];
        for (int j = 0; j < n; ++j) {
            const double xj = double(in[j]);
            const double y = ((b1 * x1 + b0 * xj) + b2 * x2) - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = xj;
            y2 = y1;
            y1 = y;
            // Rounded to the host's sample type: float, or double in a
            // double-precision Pd (where the cast changes nothing).
            sum[j] = static_cast<t_sample>(double(sum[j]) + gain * y);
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

void marblit_kernel_silent(t_marblit *, const marblit_state &, const t_sample *, t_sample *out,
                           int n) {
    std::memset(out, 0, sizeof(t_sample) * size_t(n));
}

bool marblit_resize_channels(t_marblit *x, int channels) {
    const int old = x->channels;
    if (channels == old)
        return true;
    const size_t per_channel = size_t(kStateArrays) * kBandCount;
    if (channels == 1) {
        marblit_release(x->channel_state);
        x->channel_state = nullptr;
    } else {
        void *grown = marblit_reallocate(x->channel_state,
                                         sizeof(double) * per_channel * size_t(channels - 1));
        if (!grown)
            return false;
        x->channel_state = static_cast<double *>(grown);
        if (channels > old)
            std::memset(x->channel_state + per_channel * size_t(old - 1), 0,
                        sizeof(double) * per_channel * size_t(channels - old));
    }
    x->channels = channels;
    return true;
}

void marblit_dsp(t_marblit *x, t_signal **sp) {
    const int n = sp[0]->s_n;
    const int channels = marblit_signal_channels(sp[0]);
    // A multichannel host leaves the output to be made here, as wide as the
    // input; sp[1]'s vector exists only after this.
    marblit_set_output_channels(sp, channels);
    x->sample_rate = sp[0]->s_sr;
    x->scheduled_channels = channels;

    void *grown = marblit_reallocate(x->block_buffer, sizeof(t_sample) * size_t(n > 0 ? n : 1));
    if (grown)
        x->block_buffer = static_cast<t_sample *>(grown);
    if (grown && marblit_resize_channels(x, channels)) {
        x->kernel = marblit_kernel_for(marblit_path::automatic);
    } else {
        if (!grown) {
            marblit_release(x->block_buffer);
            x->block_buffer = nullptr;
        }
        x->kernel = marblit_kernel_silent;
        pd_error(x, "marblit~: out of memory, output is silent until DSP restarts");
    }

    marblit_design_bands(x);
    PackLanes(x);
    marblit_levels_dsp(x); // accurate mode's gains for a new sample rate
    dsp_add(marblit_perform, 4, t_int(sp[0]->s_vec), t_int(sp[1]->s_vec), t_int(n), t_int(x));
}

t_int *marblit_perform(t_int *w) {
    const t_sample *in = reinterpret_cast<const t_sample *>(w[1]);
    t_sample *out = reinterpret_cast<t_sample *>(w[2]);
    const int n = int(w[3]);
    t_marblit *x = reinterpret_cast<t_marblit *>(w[4]);
    // Channel c is the c-th slice of n samples, in and out alike. (Only the
    // silent routine is ever scheduled for more channels than have state.)
    for (int c = 0; c < x->scheduled_channels; ++c) {
        const marblit_state state = c < x->channels ? marblit_channel_state(x, c) : marblit_state{};
        x->kernel(x, state, in + size_t(c) * size_t(n), out + size_t(c) * size_t(n), n);
    }
    return w + 5;
}
