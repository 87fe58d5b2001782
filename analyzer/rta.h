// marblit-rta~: a one-third-octave real-time analyzer on the equalizer's own
// bands. The instance record and the functions its files share.
#ifndef MARBLIT_ANALYZER_RTA_H
#define MARBLIT_ANALYZER_RTA_H

#include <m_pd.h>

#include "design.h"

// The module's one export, its setup function.
#if defined(_WIN32)
#define MARBLIT_RTA_API __declspec(dllexport)
#else
#define MARBLIT_RTA_API __attribute__((visibility("default")))
#endif

// How the band powers are averaged: IEC 61672-1's exponential time
// weightings Fast (125 ms) and Slow (1 s), or the mean power over each
// reporting interval (an equivalent level, Leq).
enum marblit_rta_time { kRtaFast = 0, kRtaSlow = 1, kRtaLeq = 2 };

// The reporting interval's range and default, ms.
constexpr float kRtaShortestInterval = 10.0f;
constexpr float kRtaLongestInterval = 10000.0f;
constexpr float kRtaDefaultInterval = 100.0f;

// One channel's state: each lane's sections and its power (block.h), each
// rate's last samples (for the zeros and the next halving) and each
// decimation's phase.
struct marblit_rta_channel {
    double w1[kRtaSections][kRtaLanes];
    double w2[kRtaSections][kRtaLanes];
    double power[kRtaLanes];
    double history[kRtaStageLimit + 1][kHalfbandHistory];
    int phase[kRtaStageLimit]; // 1: the stage's next input makes an output
};

// Pd allocates this record zeroed and runs no constructor on it: plain data.
struct t_marblit_rta {
    t_object header;
    t_float signal_float;
    t_outlet *levels_out;       // left: the levels
    t_outlet *peaks_out;        // right: each band's highest level since reset
    t_clock *clock;             // the reports, every interval
    float interval;             // ms
    int time;                   // marblit_rta_time
    marblit_rta_design *design; // for the sample rate of the last DSP start; null before
    const struct marblit_rta_routine *routine; // the block routine, chosen at DSP start
    marblit_rta_channel *channel;              // `channels` of them, sized at DSP start
    int channels;
    int scheduled_channels;                 // what perform runs (0: a DSP start without memory)
    double *work;                           // one block's samples at every rate, sized at DSP start
    int work_length;                        // the block length it is sized for
    double decay[kRtaLanes];                // each lane's decay d (block.h)
    double leq_samples[kRtaStageLimit + 1]; // samples each group summed since the last report
    int ran;                                // a block ran since the last report
    t_float peaks[kRtaBands];               // in the host's float (double in pd64)
};

#endif // MARBLIT_ANALYZER_RTA_H
