// The analyzer's block routine: one block of one channel through the
// decimations and every group's bands (design.h), each band's power moved on.
//
// Per sample x of a group's rate, for each of its lanes, in double
// precision, each operation rounded on its own (no fused multiply-add):
//   for each section s:            w = (x - a1 w1) - a2 w2;  y = g (w - w2);
//                                  w2 = w1;  w1 = w;  x = y
//   Fast, Slow:  p = p + c (y y - p)          (c: the lane's weighting factor)
//   Leq:         p = p + y y
// Each decimation's output, at every second input t (its phase), from the
// inputs around t - kHalfbandReach:
//   out = 1/2 x[t - R] + sum over j = 0..6 of h_j (x[t - R - (2j+1)] + x[t - R + (2j+1)])
// summed in order of j. Lanes are independent, so the vector routines give
// the same bits. At the block end a state that is not finite is cleared, as
// the equalizer's flush does: a NaN input spoils one block's reading; a
// band silent far below the floor is cleared before its state becomes
// subnormal.
#ifndef MARBLIT_ANALYZER_BLOCK_H
#define MARBLIT_ANALYZER_BLOCK_H

#include "routines.h"

// A band's state values below which they are cleared (the floor is -150
// dB; a decaying state takes long to get here from any sound).
constexpr double kRtaQuiet = 1e-200;

// The doubles of work space a block of n samples needs.
int marblit_rta_work_length(int n);

// One block of n samples of one channel, the bands by `routine` (a row of
// routines.h). `weighting`: each lane's factor c (unused in Leq mode);
// `counts`: each group's samples in this block.
void marblit_rta_block(const marblit_rta_design &d, const marblit_rta_routine &routine,
                       const double *weighting, bool leq, marblit_rta_channel &channel,
                       const t_sample *in, int n, double *work, int *counts);

// The reference routine (the table's first row).
void marblit_rta_group_reference(const marblit_rta_design &d, int k, int lanes,
                                 const double *weighting, bool leq, marblit_rta_channel &ch,
                                 const double *x, int count);

#endif // MARBLIT_ANALYZER_BLOCK_H
