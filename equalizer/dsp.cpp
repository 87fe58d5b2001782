// The DSP method and the block routine the host runs (dsp.h).
#include "dsp.h"
#include "accurate/accurate.h"
#include "glide.h"
#include "host_features.h"
#include "memory.h"
#include "plain/bank.h"
#include "simd/routines.h"

#include <cstring>
#include <initializer_list>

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

    const size_t block = sizeof(t_sample) * size_t(n > 0 ? n : 1);
    bool sized = true;
    for (t_sample *t_marblit::*buffer : {&t_marblit::block_buffer, &t_marblit::fade_buffer}) {
        void *grown = marblit_reallocate(x->*buffer, block);
        if (grown)
            x->*buffer = static_cast<t_sample *>(grown);
        sized = sized && grown;
    }
    if (sized && marblit_resize_channels(x, channels)) {
        x->routine = &marblit_best_routine();
    } else {
        // A buffer that kept its old size is shorter than the block: none.
        for (t_sample *t_marblit::*buffer : {&t_marblit::block_buffer, &t_marblit::fade_buffer}) {
            marblit_release(x->*buffer);
            x->*buffer = nullptr;
        }
        x->routine = &marblit_silent_routine;
        pd_error(x, "marblit~: out of memory, output is silent until DSP restarts");
    }

    marblit_plain_prepare(x);
    // Accurate mode's basis and refit for a new sample rate.
    if (!marblit_accurate_prepare(x, channels))
        pd_error(x, "marblit~: out of memory, accurate mode sounds plain until DSP restarts");
    dsp_add(marblit_perform, 4, t_int(sp[0]->s_vec), t_int(sp[1]->s_vec), t_int(n), t_int(x));
}

t_int *marblit_perform(t_int *w) {
    const t_sample *in = reinterpret_cast<const t_sample *>(w[1]);
    t_sample *out = reinterpret_cast<t_sample *>(w[2]);
    const int n = int(w[3]);
    t_marblit *x = reinterpret_cast<t_marblit *>(w[4]);
    // Channel c is the c-th slice of n samples, in and out alike. (Only the
    // silent routine is ever scheduled for more channels than have state.)
    // Every channel's block sees the glides where they are; they move on
    // once the block is done.
    const marblit_routine &routine = *x->routine;
    const marblit_block plain = x->glide.bands ? routine.plain_glide : routine.plain_rest;
    const bool resonators = marblit_accurate_ready(x);
    // (No fade buffer: a DSP start that could not have its memory, silent.)
    const bool fade = resonators && x->accurate->fade_length > 0.0 && x->fade_buffer;
    const marblit_block accurate =
        resonators && x->accurate->length > 0.0 ? routine.accurate_glide : routine.accurate_rest;
    for (int c = 0; c < x->scheduled_channels; ++c) {
        const marblit_state state = c < x->channels ? marblit_channel_state(x, c) : marblit_state{};
        const t_sample *const channel_in = in + size_t(c) * size_t(n);
        t_sample *const channel_out = out + size_t(c) * size_t(n);
        if (fade) {
            // The plain bank first: it reads the input before the resonators
            // may overwrite it (in and out can be the same memory).
            plain(x, state, channel_in, x->fade_buffer, n);
            accurate(x, state, channel_in, channel_out, n);
            marblit_fade_mix(x, x->fade_buffer, channel_out, n);
        } else if (resonators && x->accurate_on) {
            accurate(x, state, channel_in, channel_out, n);
        } else {
            plain(x, state, channel_in, channel_out, n);
        }
    }
    if (x->glide.bands)
        marblit_glide_advance(x, n);
    if (resonators)
        marblit_accurate_advance(x, n);
    return w + 5;
}
