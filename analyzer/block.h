// The analyzer's block routine: one block of one channel through the
// decimations and every group's bands (design.h), each band's power moved on.
//
// Per sample x of a group's rate, in double precision, each operation
// rounded on its own (no fused multiply-add), first the zeros every band of
// the group shares, (1 - z^-2)^N (N its sections a band):
//   N = 3:  u = (x[t] - x[t-6]) + 3 (x[t-4] - x[t-2])
//   N = 4:  u = ((x[t] + x[t-8]) + 6 x[t-4]) - 4 (x[t-2] + x[t-6])
// then for each of its lanes, y = u:
//   for each section s:   w = (y - a2 w2) - a1 w1;  w2 = w1;  w1 = w;  y = w
//   p = p d + y y         (d: the lane's decay, e^(-1 / (tau rate)) in Fast
//                          and Slow, 1 in Leq)
// The band's mean square is p G^2 (1 - d) in Fast and Slow, p G^2 over the
// samples summed in Leq (marblit_rta_mean_square).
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

// The decay d of a lane for a time weighting of tau seconds (0: Leq) at
// its rate; 0 for a padding lane.
double marblit_rta_decay(double tau, double rate);

// A band's mean square from its power p summed over `channels` channels;
// in Leq mode over the `samples` its rate summed since the last report.
double marblit_rta_mean_square(const marblit_rta_design &d, int lane, double p, int channels,
                               bool leq, double decay, double samples);

// The doubles of work space a block of n samples needs.
int marblit_rta_work_length(int n);

// One block of n samples of one channel, the bands by `routine` (a row of
// routines.h). `decay`: each lane's d; `counts`: each rate's samples in
// this block.
void marblit_rta_block(const marblit_rta_design &d, const marblit_rta_routine &routine,
                       const double *decay, marblit_rta_channel &channel, const t_sample *in, int n,
                       double *work, int *counts);

#endif // MARBLIT_ANALYZER_BLOCK_H
