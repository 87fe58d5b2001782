// The DSP method and the routine the host runs every block (dsp.cpp): what a
// DSP start sizes, prepares and schedules, and how each block chooses
// between the plain bank, accurate mode and the fade between them.
#ifndef MARBLIT_DSP_H
#define MARBLIT_DSP_H

#include "marblit.h"

void marblit_dsp(t_marblit *x, t_signal **sp);
t_int *marblit_perform(t_int *w);

// Sizes the state for `channels` channels (at least 1): the state of the
// channels that remain is kept, new channels start from zero, and what a
// smaller count no longer needs is released. False, with nothing changed,
// when the memory cannot be had.
bool marblit_resize_channels(t_marblit *x, int channels);

#endif // MARBLIT_DSP_H
