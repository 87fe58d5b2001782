// Starting the glides of changed gains, and moving them on block by block.
#include "glide.h"

#include <cstring>

namespace {

void Rest(marblit_glides &glide, int i) {
    glide.from[i] = glide.slope[i] = glide.length[i] = glide.position[i] = 0.0;
}

int BandsGliding(const marblit_glides &glide) {
    int bands = 0;
    for (int i = 0; i < kBandCount; ++i)
        bands += glide.length[i] > 0.0 ? 1 : 0;
    return bands;
}

} // namespace

double marblit_glide_length(const t_marblit *x) {
    return marblit_line_length(x->glide.ms, x->sample_rate);
}

double marblit_change_length(const t_marblit *x) {
    return marblit_line_length(x->glide.change_ms, x->sample_rate);
}

void marblit_glide_to(t_marblit *x, const float *gains, bool step) {
    marblit_glides &glide = x->glide;
    const double length = step ? 0.0 : marblit_glide_length(x);
    for (int i = 0; i < kBandCount; ++i) {
        // Compared bit for bit, so a resent gain leaves a running glide alone, while +0 and -0
        // count as different.
        if (!std::memcmp(&gains[i], &x->gains[i], sizeof(float)))
            continue;
        if (length > 0.0) {
            // Read before the line's fields and x->gains[i] are overwritten, since the old gain is
            // the old line's target. A band at rest has length 0, so this yields that gain itself.
            const double from =
                marblit_glide_gain(glide, i, glide.position[i], double(x->gains[i]));
            glide.from[i] = from;
            glide.slope[i] = marblit_line_slope(from, double(gains[i]), length);
            glide.length[i] = length;
            glide.position[i] = 0.0;
        } else {
            Rest(glide, i);
        }
        x->gains[i] = gains[i];
    }
    // Counted afresh, because a changed band may have been gliding already.
    glide.bands = BandsGliding(glide);
}

void marblit_glide_advance(t_marblit *x, int n) {
    marblit_glides &glide = x->glide;
    for (int i = 0; i < kBandCount; ++i) {
        if (!(glide.length[i] > 0.0))
            continue;
        // With length 100 and blocks of 64, position becomes 64 and the glide goes on, then 128
        // and the band rests at x->gains[i].
        if (!marblit_line_advance(glide.position[i], glide.length[i], n))
            Rest(glide, i);
    }
    glide.bands = BandsGliding(glide);
}
