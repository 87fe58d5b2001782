// From the levels in dB to the gains the block routines apply: plainly each
// level's DbToA, or in accurate mode the gains the fit makes of all of them.
#include "gain_fit.h"
#include "glide.h"
#include "marblit.h"

namespace {

// The gains the levels have in the record's mode; `step`: set them as a
// step even when a glide time is set.
void UpdateGains(t_marblit *x, bool step) {
    float gains[kBandCount];
    if (x->accurate && x->fit && x->fit->rate > 0.0f) {
        marblit_fit_gains(*x->fit, x->levels, gains);
    } else {
        for (int i = 0; i < kBandCount; ++i)
            gains[i] = DbToA(x->levels[i]);
    }
    marblit_glide_to(x, gains, step);
}

} // namespace

void marblit_update_gains(t_marblit *x) {
    UpdateGains(x, false); // a step, or a glide when a glide time is set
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
    // A fit that has had no sample rate yet means the object's first DSP
    // start: nothing has sounded, so the fitted gains are set as a step.
    const bool first = !(x->fit->rate > 0.0f);
    marblit_fit_responses(*x->fit, x);
    UpdateGains(x, first);
}
