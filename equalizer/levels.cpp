// From the levels in dB to what the block routines apply: each band's gain
// (its level's DbToA), and in accurate mode the sections' coefficients,
// refitted once the logical time of the change is over.
#include "accurate.h"
#include "glide.h"
#include "marblit.h"

void marblit_update_gains(t_marblit *x) {
    float gains[kBandCount];
    for (int i = 0; i < kBandCount; ++i)
        gains[i] = DbToA(x->levels[i]);
    marblit_glide_to(x, gains); // a step, or a glide when a glide time is set
    marblit_schedule_refit(x);
}
