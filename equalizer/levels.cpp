// From the levels in dB to the gains the block routines apply: plainly each
// level's DbToA, or in accurate mode the gains the fit makes of all of them.
#include "gain_fit.h"
#include "glide.h"
#include "marblit.h"

void marblit_update_gains(t_marblit *x) {
    float gains[kBandCount];
    if (x->accurate && x->fit && x->fit->rate > 0.0f) {
        marblit_fit_gains(*x->fit, x->levels, gains);
    } else {
        for (int i = 0; i < kBandCount; ++i)
            gains[i] = DbToA(x->levels[i]);
    }
    marblit_glide_to(x, gains); // a step, or a glide to them when a glide time is set
}

bool marblit_set_accurate(t_marblit *x, bool on) {
    if (on && !x->fit) {
        x->fit = static_cast<marblit_fit *>(marblit_allocate(sizeof(marblit_fit)));
        if (!x->fit)
            return false;
        x->fit->rate = 0.0f; // no responses until a sample rate is known
    }
    x->accurate = on ? 1 : 0;
    // The responses need the designed coefficients: from the first DSP start on.
    if (on && x->sample_rate > 0.0f && x->fit->rate != x->sample_rate)
        marblit_fit_responses(*x->fit, x);
    marblit_update_gains(x);
    return true;
}

void marblit_levels_dsp(t_marblit *x) {
    if (!x->accurate || x->fit->rate == x->sample_rate)
        return;
    marblit_fit_responses(*x->fit, x);
    marblit_update_gains(x);
}
