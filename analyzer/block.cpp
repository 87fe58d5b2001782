// The analyzer's block routine (block.h).
#include "block.h"

namespace {

// A buffer of a rate's samples: kHalfbandHistory of the previous blocks'
// before `samples`, room for `capacity` new ones.
int Capacity(int n, int k) {
    return (n >> k) + 2;
}

double *Buffer(double *work, int n, int k) {
    int offset = 0;
    for (int j = 0; j < k; ++j)
        offset += kHalfbandHistory + Capacity(n, j);
    return work + offset + kHalfbandHistory;
}

// One decimation: `count` samples of in (its history before them) into out;
// returns how many it made.
int Decimate(const double *taps, int &phase, const double *in, int count, double *out) {
    int made = 0;
    for (int t = 0; t < count; ++t) {
        phase = phase ^ 1;
        if (phase)
            continue;
        const double *centre = in + t - kHalfbandReach;
        double sum = 0.5 * centre[0];
        for (int j = 0; j < kHalfbandTaps; ++j)
            sum = sum + taps[j] * (centre[-(2 * j + 1)] + centre[2 * j + 1]);
        out[made++] = sum;
    }
    return made;
}

// One group's bands over its samples.
void Group(const marblit_rta_design &d, int k, const double *weighting, bool leq,
           marblit_rta_channel &ch, const double *x, int count) {
    const int first = d.group_lane[k], end = first + d.group_bands[k];
    const int sections = d.group_sections[k];
    for (int t = 0; t < count; ++t) {
        for (int lane = first; lane < end; ++lane) {
            double v = x[t];
            for (int s = 0; s < sections; ++s) {
                const double w1 = ch.w1[s][lane], w2 = ch.w2[s][lane];
                const double w = (v - d.a1[s][lane] * w1) - d.a2[s][lane] * w2;
                v = d.g[s][lane] * (w - w2);
                ch.w2[s][lane] = w1;
                ch.w1[s][lane] = w;
            }
            const double square = v * v;
            const double p = ch.power[lane];
            ch.power[lane] = leq ? p + square : p + weighting[lane] * (square - p);
        }
    }
}

bool Finite(double v) {
    return __builtin_fabs(v) <= 1.7976931348623157e308;
}

void Flush(double *v, int count) {
    for (int i = 0; i < count; ++i)
        if (!Finite(v[i]))
            v[i] = 0.0;
}

} // namespace

int marblit_rta_work_length(int n) {
    int length = 0;
    for (int k = 0; k <= kRtaStageLimit; ++k)
        length += kHalfbandHistory + Capacity(n, k);
    return length;
}

void marblit_rta_block(const marblit_rta_design &d, const double *weighting, bool leq,
                       marblit_rta_channel &ch, const t_sample *in, int n, double *work,
                       int *counts) {
    double *x = Buffer(work, n, 0);
    for (int j = 0; j < kHalfbandHistory; ++j)
        x[j - kHalfbandHistory] = ch.history[0][j];
    for (int j = 0; j < n; ++j)
        x[j] = double(in[j]);
    int count = n;
    counts[0] = n;
    Group(d, 0, weighting, leq, ch, x, count);
    for (int k = 1; k <= d.stages; ++k) {
        double *y = Buffer(work, n, k);
        if (k < d.stages)
            for (int j = 0; j < kHalfbandHistory; ++j)
                y[j - kHalfbandHistory] = ch.history[k][j];
        const int made = Decimate(d.taps, ch.phase[k - 1], x, count, y);
        // The input's last samples, for the next block (the history when
        // fewer came).
        for (int j = 0; j < kHalfbandHistory; ++j)
            ch.history[k - 1][j] = x[count - kHalfbandHistory + j];
        counts[k] = made;
        Group(d, k, weighting, leq, ch, y, made);
        x = y;
        count = made;
    }
    Flush(&ch.w1[0][0], kRtaSections * kRtaLanes);
    Flush(&ch.w2[0][0], kRtaSections * kRtaLanes);
    Flush(ch.power, kRtaLanes);
    Flush(&ch.history[0][0], kRtaStageLimit * kHalfbandHistory);
}
