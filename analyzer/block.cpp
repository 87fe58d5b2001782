// The analyzer's block routine (block.h).
#include "block.h"
#include "block_lanes.h"
#include "exact_math.h"

namespace {

// A buffer of a rate's samples: kHalfbandHistory of the previous blocks'
// before `samples`, room for `capacity` new ones.
int Capacity(int n, int k) {
    return (n >> k) + 2;
}

// After the buffers, the decimations' scratch (the centres and the other
// inputs of one halving, at most n / 2 + 1 outputs), then a group's zeros.
int Scratch(int n) {
    return 2 * (n / 2 + 1) + 32;
}

double *Buffer(double *work, int n, int k) {
    int offset = 0;
    for (int j = 0; j < k; ++j)
        offset += kHalfbandHistory + Capacity(n, j);
    return work + offset + kHalfbandHistory;
}

double *DecimationScratch(double *work, int n) {
    return Buffer(work, n, kRtaStageLimit + 1) - kHalfbandHistory;
}

// Every group's zeros: two full-rate groups, then one a rate.
int ZerosLength(int n) {
    int length = 2 * n;
    for (int k = 1; k <= kRtaStageLimit; ++k)
        length += Capacity(n, k);
    return length;
}

double *ZerosBuffer(double *work, int n) {
    return DecimationScratch(work, n) + Scratch(n);
}

// Each rate's samples from the input down the halvings, and the histories
// kept for the next block; `counts`: how many at each rate.
void Rates(const marblit_rta_design &d, const marblit_rta_routine &routine, marblit_rta_channel &ch,
           const t_sample *in, int n, double *work, int *counts) {
    double *x = Buffer(work, n, 0);
    for (int j = 0; j < n; ++j)
        x[j] = double(in[j]);
    counts[0] = n;
    for (int k = 0; k <= d.stages; ++k) {
        for (int j = 0; j < kHalfbandHistory; ++j)
            x[j - kHalfbandHistory] = ch.history[k][j];
        double *const y = Buffer(work, n, k + 1);
        if (k < d.stages)
            counts[k + 1] =
                routine.decimate(d.taps, ch.phase[k], x, counts[k], y, DecimationScratch(work, n));
        // The last samples, for the next block (the history when fewer came).
        for (int j = 0; j < kHalfbandHistory; ++j)
            ch.history[k][j] = x[counts[k] - kHalfbandHistory + j];
        x = y;
    }
}

// Each group's zeros, and its runs: its bands one at a time in the
// reference, its whole vectors of four otherwise (the padding lanes read
// nothing). Returns the runs' count.
int Runs(const marblit_rta_design &d, const marblit_rta_routine &routine, double *work, int n,
         const int *counts, marblit_rta_run *runs) {
    const int *lanes = routine.vector ? d.group_lanes : d.group_bands;
    const int step = routine.vector ? 4 : 1;
    double *u = ZerosBuffer(work, n);
    int made = 0;
    for (int g = 0; g < d.groups; ++g) {
        const int k = d.group_stage[g];
        if (lanes[g] == 0 || counts[k] == 0)
            continue;
        routine.zeros(Buffer(work, n, k), counts[k], d.group_sections[g], u);
        for (int lane = d.group_lane[g]; lane < d.group_lane[g] + lanes[g]; lane += step)
            runs[made++] = {lane, d.group_sections[g], u, counts[k]};
        u += counts[k];
    }
    return made;
}

bool Finite(double v) {
    return __builtin_fabs(v) <= 1.7976931348623157e308;
}

// Clears a lane's sections (and its power with them).
void ClearLane(marblit_rta_channel &ch, int lane) {
    for (int s = 0; s < kRtaSections; ++s)
        ch.w1[s][lane] = ch.w2[s][lane] = 0.0;
    ch.power[lane] = 0.0;
}

// The block end's flush, read off each band's state: a NaN or an infinity
// in the input reaches every full-rate band's first section (and its
// power) within the block, so a value there that is not finite clears the
// whole state, the decimations' histories too; a band whose sections all
// hold less than kRtaQuiet (silent far below the floor for a long time) is
// cleared before its state decays into the slow subnormal range.
void Flush(const marblit_rta_design &d, marblit_rta_channel &ch) {
    bool spoiled = false;
    for (int i = 0; i < d.sounding; ++i) {
        const int lane = d.lane[i];
        if (!Finite(ch.power[lane]) || !Finite(ch.w1[0][lane])) {
            spoiled = true;
            continue;
        }
        bool quiet = true;
        for (int s = 0; s < kRtaSections; ++s)
            quiet = quiet && __builtin_fabs(ch.w1[s][lane]) < kRtaQuiet &&
                    __builtin_fabs(ch.w2[s][lane]) < kRtaQuiet;
        if (quiet)
            for (int s = 0; s < kRtaSections; ++s)
                ch.w1[s][lane] = ch.w2[s][lane] = 0.0;
    }
    if (!spoiled)
        return;
    for (int lane = 0; lane < kRtaLanes; ++lane)
        ClearLane(ch, lane);
    for (int k = 0; k <= kRtaStageLimit; ++k)
        for (int j = 0; j < kHalfbandHistory; ++j)
            ch.history[k][j] = 0.0;
}

} // namespace

void marblit_rta_zeros_reference(const double *x, int count, int sections, double *u) {
    BandLanes<ScalarLanes>::Zeros(x, count, sections, u);
}

void marblit_rta_bands_reference(const marblit_rta_design &d, const marblit_rta_run *runs,
                                 int count, const double *decay, marblit_rta_channel &ch) {
    BandLanes<ScalarLanes>::Bands(d, runs, count, decay, ch);
}

int marblit_rta_work_length(int n) {
    int length = 0;
    for (int k = 0; k <= kRtaStageLimit; ++k)
        length += kHalfbandHistory + Capacity(n, k);
    return length + Scratch(n) + ZerosLength(n);
}

int marblit_rta_decimate_reference(const double *taps, int &phase, const double *in, int count,
                                   double *out, double *scratch) {
    return BandLanes<ScalarLanes>::Decimate(taps, phase, in, count, out, scratch);
}

double marblit_rta_decay(double tau, double rate) {
    if (!(rate > 0.0))
        return 0.0;
    return tau > 0.0 ? exact::Exp(-1.0 / (tau * rate)) : 1.0;
}

double marblit_rta_mean_square(const marblit_rta_design &d, int lane, double p, int channels,
                               bool leq, double decay, double samples) {
    const double mean = (p / double(channels)) * d.square_gain[lane];
    if (leq)
        return samples > 0.0 ? mean / samples : 0.0;
    return mean * (1.0 - decay);
}

void marblit_rta_block(const marblit_rta_design &d, const marblit_rta_routine &routine,
                       const double *decay, marblit_rta_channel &ch, const t_sample *in, int n,
                       double *work, int *counts) {
    Rates(d, routine, ch, in, n, work, counts);
    marblit_rta_run runs[kRtaBands];
    const int count = Runs(d, routine, work, n, counts, runs);
    routine.bands(d, runs, count, decay, ch);
    Flush(d, ch);
}
