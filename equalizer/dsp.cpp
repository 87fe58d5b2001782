// The DSP method: what a DSP start sizes, designs and schedules, and the
// routine the host runs every block.
#include "filter_bank.h"
#include "glide.h"
#include "host_features.h"
#include "routines.h"

#include <cstring>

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
        x->routine = &marblit_best_routine();
    } else {
        if (!grown) {
            marblit_release(x->block_buffer);
            x->block_buffer = nullptr;
        }
        x->routine = &marblit_silent_routine;
        pd_error(x, "marblit~: out of memory, output is silent until DSP restarts");
    }

    marblit_design_bands(x);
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
    // Every channel's block sees the glides where they are; they move on
    // once the block is done.
    const marblit_kernel kernel = x->glide.bands ? x->routine->glide : x->routine->rest;
    for (int c = 0; c < x->scheduled_channels; ++c) {
        const marblit_state state = c < x->channels ? marblit_channel_state(x, c) : marblit_state{};
        kernel(x, state, in + size_t(c) * size_t(n), out + size_t(c) * size_t(n), n);
    }
    if (x->glide.bands)
        marblit_glides_advance(x, n);
    return w + 5;
}
