// The analyzer's block routine (block.h).
#include "block.h"
#include "block_lanes.h"

namespace {

// A buffer of a rate's samples: kHalfbandHistory of the previous blocks'
// before `samples`, room for `capacity` new ones.
int Capacity(int n, int k) {
    return (n >> k) + 2;
}

// The decimations' scratch, after the buffers: the centres and the other
// inputs of one halving (at most n / 2 + 1 outputs).
int Scratch(int n) {
    return 2 * (n / 2 + 1) + 32;
}

double *Buffer(double *work, int n, int k) {
    int offset = 0;
    for (int j = 0; j < k; ++j)
        offset += kHalfbandHistory + Capacity(n, j);
    return work + offset + kHalfbandHistory;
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
    for (int k = 0; k < kRtaStageLimit; ++k)
        for (int j = 0; j < kHalfbandHistory; ++j)
            ch.history[k][j] = 0.0;
}

} // namespace

void marblit_rta_group_reference(const marblit_rta_design &d, int k, int lanes,
                                 const double *weighting, bool leq, marblit_rta_channel &ch,
                                 const double *x, int count) {
    BandLanes<ScalarLanes>::Group(d, k, lanes, weighting, leq, ch, x, count);
}

int marblit_rta_work_length(int n) {
    int length = 0;
    for (int k = 0; k <= kRtaStageLimit; ++k)
        length += kHalfbandHistory + Capacity(n, k);
    return length + Scratch(n);
}

int marblit_rta_decimate_reference(const double *taps, int &phase, const double *in, int count,
                                   double *out, double *scratch) {
    return BandLanes<ScalarLanes>::Decimate(taps, phase, in, count, out, scratch);
}

void marblit_rta_block(const marblit_rta_design &d, const marblit_rta_routine &routine,
                       const double *weighting, bool leq, marblit_rta_channel &ch,
                       const t_sample *in, int n, double *work, int *counts) {
    // The reference runs a group's bands alone, the vector routines its
    // whole vectors (the padding lanes pass nothing).
    const int *lanes = routine.vector ? d.group_lanes : d.group_bands;
    double *x = Buffer(work, n, 0);
    for (int j = 0; j < kHalfbandHistory; ++j)
        x[j - kHalfbandHistory] = ch.history[0][j];
    for (int j = 0; j < n; ++j)
        x[j] = double(in[j]);
    int count = n;
    counts[0] = n;
    routine.group(d, 0, lanes[0], weighting, leq, ch, x, count);
    routine.group(d, 1, lanes[1], weighting, leq, ch, x, count);
    for (int k = 1; k <= d.stages; ++k) {
        double *y = Buffer(work, n, k);
        if (k < d.stages)
            for (int j = 0; j < kHalfbandHistory; ++j)
                y[j - kHalfbandHistory] = ch.history[k][j];
        const int made = routine.decimate(d.taps, ch.phase[k - 1], x, count, y,
                                          Buffer(work, n, kRtaStageLimit + 1) - kHalfbandHistory);
        // The input's last samples, for the next block (the history when
        // fewer came).
        for (int j = 0; j < kHalfbandHistory; ++j)
            ch.history[k - 1][j] = x[count - kHalfbandHistory + j];
        counts[k] = made;
        routine.group(d, k + 1, lanes[k + 1], weighting, leq, ch, y, made);
        x = y;
        count = made;
    }
    Flush(d, ch);
}
