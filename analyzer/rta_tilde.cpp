// marblit-rta~: registration, creation, messages, DSP and the reports.
#include "block.h"
#include "host_features.h"
#include "memory.h"
#include "rta.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

t_class *rta_class = nullptr;

constexpr double kFastSeconds = 0.125;
constexpr double kSlowSeconds = 1.0;

// Pd keeps every method as a generic function pointer; the detour through
// void (*)() marks the cast as meant.
template <typename To, typename From> To AsMethod(From method) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(method));
}

// ---- Settings ----------------------------------------------------------------

// The words for the time weightings, in marblit_rta_time's order.
const char *const kTimeWords[] = {"fast", "slow", "leq"};

int TimeOf(const t_symbol *word) {
    for (int t = 0; t < 3; ++t)
        if (!std::strcmp(word->s_name, kTimeWords[t]))
            return t;
    return -1;
}

bool IntervalOk(t_float ms) {
    return ms >= kRtaShortestInterval && ms <= kRtaLongestInterval; // NaN fails
}

// Each lane's decay for the weighting in force (1 in Leq).
void Weightings(t_marblit_rta *x) {
    const double tau = x->time == kRtaSlow   ? kSlowSeconds
                       : x->time == kRtaFast ? kFastSeconds
                                             : 0.0;
    for (int lane = 0; lane < kRtaLanes; ++lane)
        x->decay[lane] = marblit_rta_decay(tau, x->design ? x->design->lane_rate[lane] : 0.0);
}

// The powers and Leq counts cleared: the averaging starts again.
void ClearPowers(t_marblit_rta *x) {
    for (int c = 0; c < x->channels; ++c)
        std::memset(x->channel[c].power, 0, sizeof x->channel[c].power);
    for (double &n : x->leq_samples)
        n = 0.0;
}

// ---- Reports -----------------------------------------------------------------

// The 31 levels now: each band's power, the mean over the channels (in Leq
// mode over the samples summed too), as a level; the floor for a band not
// analysed. In Leq mode the sums start again.
void Levels(t_marblit_rta *x, t_float *levels) {
    const marblit_rta_design *d = x->design;
    for (int i = 0; i < kRtaBands; ++i) {
        levels[i] = t_float(kRtaFloor);
        if (!d || i >= d->sounding || x->channels < 1)
            continue;
        const int lane = d->lane[i];
        double sum = 0.0;
        for (int c = 0; c < x->channels; ++c)
            sum = sum + x->channel[c].power[lane];
        const double p =
            marblit_rta_mean_square(*d, lane, sum, x->channels, x->time == kRtaLeq, x->decay[lane],
                                    x->leq_samples[d->lane_stage[lane]]);
        levels[i] = t_float(marblit_rta_level(p));
    }
    if (x->time == kRtaLeq)
        ClearPowers(x);
}

void Send(t_outlet *out, const t_float *values) {
    t_atom list[kRtaBands];
    for (int i = 0; i < kRtaBands; ++i)
        SETFLOAT(&list[i], values[i]);
    outlet_list(out, gensym("list"), kRtaBands, list);
}

// Peaks to the right outlet, then the levels to the left (right to left,
// as Pd's objects do).
void Report(t_marblit_rta *x) {
    t_float levels[kRtaBands];
    Levels(x, levels);
    for (int i = 0; i < kRtaBands; ++i)
        x->peaks[i] = levels[i] > x->peaks[i] ? levels[i] : x->peaks[i];
    Send(x->peaks_out, x->peaks);
    Send(x->levels_out, levels);
}

void Tick(t_marblit_rta *x) {
    if (x->ran)
        Report(x);
    x->ran = 0;
    clock_delay(x->clock, double(x->interval));
}

void ResetPeaks(t_marblit_rta *x) {
    for (t_float &p : x->peaks)
        p = t_float(kRtaFloor);
}

// ---- Messages ----------------------------------------------------------------

void Bang(t_marblit_rta *x) {
    Report(x);
}

void Reset(t_marblit_rta *x) {
    ResetPeaks(x);
    ClearPowers(x);
}

void SetTime(t_marblit_rta *x, int time) {
    if (time == x->time)
        return;
    // From Leq the sums are no mean: the weighting starts again. Between
    // Fast and Slow each power is rescaled to read the same mean square.
    const bool rescale = x->time != kRtaLeq && time != kRtaLeq;
    if (!rescale)
        ClearPowers(x);
    double before[kRtaLanes];
    std::memcpy(before, x->decay, sizeof before);
    x->time = time;
    Weightings(x);
    if (rescale)
        for (int c = 0; c < x->channels; ++c)
            for (int lane = 0; lane < kRtaLanes; ++lane)
                if (x->decay[lane] < 1.0)
                    x->channel[c].power[lane] =
                        x->channel[c].power[lane] * ((1.0 - before[lane]) / (1.0 - x->decay[lane]));
}

void Time(t_marblit_rta *x, t_symbol *, int argc, t_atom *argv) {
    const int time = argc == 1 && argv[0].a_type == A_SYMBOL ? TimeOf(argv[0].a_w.w_symbol) : -1;
    if (time < 0)
        return pd_error(x, "marblit-rta~: time takes one word: fast, slow or leq");
    SetTime(x, time);
}

void Interval(t_marblit_rta *x, t_symbol *, int argc, t_atom *argv) {
    if (argc != 1 || argv[0].a_type != A_FLOAT || !IntervalOk(argv[0].a_w.w_float))
        return pd_error(x, "marblit-rta~: interval takes one number of ms from 10 to 10000");
    x->interval = float(argv[0].a_w.w_float);
    clock_delay(x->clock, double(x->interval));
}

void Anything(t_marblit_rta *x, t_symbol *s, int, t_atom *) {
    pd_error(x,
             "marblit-rta~: no method for '%s' (it takes bang, reset, time fast, time slow, "
             "time leq and interval MS)",
             s->s_name);
}

// ---- DSP ---------------------------------------------------------------------

void ReleaseState(t_marblit_rta *x) {
    marblit_release(x->channel);
    marblit_release(x->work);
    x->channel = nullptr;
    x->work = nullptr;
    x->channels = x->work_length = 0;
}

// The state for `channels` channels and blocks of n at the design's rate;
// what remains of the same rate and channels is kept. False when the
// memory cannot be had (everything released).
bool Prepare(t_marblit_rta *x, float rate, int channels, int n) {
    if (!x->design) {
        x->design = static_cast<marblit_rta_design *>(marblit_allocate(sizeof(marblit_rta_design)));
        if (!x->design)
            return false;
        x->design->rate = 0.0f;
    }
    const bool same = x->design->rate == rate && x->channels == channels && x->channel;
    if (!same) {
        marblit_rta_design_for(rate, *x->design);
        marblit_release(x->channel);
        x->channel = static_cast<marblit_rta_channel *>(
            marblit_allocate(sizeof(marblit_rta_channel) * size_t(channels)));
        if (!x->channel) {
            ReleaseState(x);
            return false;
        }
        std::memset(x->channel, 0, sizeof(marblit_rta_channel) * size_t(channels));
        x->channels = channels;
        for (double &k : x->leq_samples)
            k = 0.0;
        Weightings(x);
    }
    if (x->work_length != n || !x->work) {
        marblit_release(x->work);
        x->work = static_cast<double *>(
            marblit_allocate(sizeof(double) * size_t(marblit_rta_work_length(n))));
        if (!x->work) {
            ReleaseState(x);
            return false;
        }
        x->work_length = n;
    }
    return true;
}

t_int *Perform(t_int *w) {
    t_marblit_rta *x = reinterpret_cast<t_marblit_rta *>(w[1]);
    const t_sample *in = reinterpret_cast<const t_sample *>(w[2]);
    const int n = int(w[3]);
    int counts[kRtaStageLimit + 1] = {};
    for (int c = 0; c < x->scheduled_channels; ++c)
        marblit_rta_block(*x->design, *x->routine, x->decay, x->channel[c],
                          in + size_t(c) * size_t(n), n, x->work, counts);
    if (x->scheduled_channels > 0) {
        for (int k = 0; k <= x->design->stages; ++k)
            x->leq_samples[k] = x->leq_samples[k] + double(counts[k]);
        x->ran = 1;
    }
    return w + 4;
}

void Dsp(t_marblit_rta *x, t_signal **sp) {
    const int n = sp[0]->s_n;
    const int channels = marblit_signal_channels(sp[0]);
    x->scheduled_channels = 0;
    if (n > 0 && sp[0]->s_sr > 0) {
        x->routine = &marblit_rta_best_routine();
        if (Prepare(x, sp[0]->s_sr, channels, n))
            x->scheduled_channels = channels;
        else
            pd_error(x, "marblit-rta~: out of memory, no readings until DSP restarts");
    }
    dsp_add(AsMethod<t_perfroutine>(Perform), 3, t_int(x), t_int(sp[0]->s_vec), t_int(n));
}

// ---- Creation ----------------------------------------------------------------

// The creation arguments: a time word and an interval, each at most once,
// in any order. False, with a line, for anything else.
bool TakeArguments(t_marblit_rta *x, int argc, t_atom *argv) {
    bool time_given = false, interval_given = false;
    for (int a = 0; a < argc; ++a) {
        if (argv[a].a_type == A_SYMBOL && !time_given && TimeOf(argv[a].a_w.w_symbol) >= 0) {
            x->time = TimeOf(argv[a].a_w.w_symbol);
            time_given = true;
        } else if (argv[a].a_type == A_FLOAT && !interval_given &&
                   IntervalOk(argv[a].a_w.w_float)) {
            x->interval = float(argv[a].a_w.w_float);
            interval_given = true;
        } else {
            pd_error(nullptr,
                     "marblit-rta~: bad creation arguments: it takes fast, slow or leq, and an "
                     "interval from 10 to 10000 ms (for example [marblit-rta~ slow 250])");
            return false;
        }
    }
    return true;
}

void *New(t_symbol *, int argc, t_atom *argv) {
    t_marblit_rta *x = reinterpret_cast<t_marblit_rta *>(pd_new(rta_class));
    x->interval = kRtaDefaultInterval;
    x->time = kRtaFast;
    x->design = nullptr;
    x->channel = nullptr;
    x->work = nullptr;
    x->channels = x->scheduled_channels = x->work_length = 0;
    x->ran = 0;
    x->clock = nullptr;
    ResetPeaks(x);
    if (!TakeArguments(x, argc, argv)) {
        pd_free(&x->header.ob_pd);
        return nullptr;
    }
    // (by name: Pd's own symbols are data, per instance in a multi-instance
    // Pd, and the module names none, so one binary serves both kinds)
    x->levels_out = outlet_new(&x->header, gensym("list"));
    x->peaks_out = outlet_new(&x->header, gensym("list"));
    x->clock = clock_new(x, AsMethod<t_method>(Tick));
    clock_delay(x->clock, double(x->interval));
    return x;
}

void Free(t_marblit_rta *x) {
    if (x->clock)
        clock_free(x->clock);
    x->clock = nullptr;
    ReleaseState(x);
    marblit_release(x->design);
    x->design = nullptr;
}

} // namespace

extern "C" MARBLIT_RTA_API void setup_marblit0x2drta_tilde(void) {
    marblit_find_host_features();
    const int flags = marblit_host_multichannel() ? kClassMultichannel : CLASS_DEFAULT;
    rta_class = class_new(gensym("marblit-rta~"), AsMethod<t_newmethod>(New),
                          AsMethod<t_method>(Free), sizeof(t_marblit_rta), flags, A_GIMME, 0);
    if (!rta_class)
        return;
    class_domainsignalin(rta_class, int(offsetof(t_marblit_rta, signal_float)));
    class_addmethod(rta_class, AsMethod<t_method>(Dsp), gensym("dsp"), A_CANT, 0);
    class_addbang(rta_class, AsMethod<t_method>(Bang));
    class_addmethod(rta_class, AsMethod<t_method>(Reset), gensym("reset"), A_NULL);
    class_addmethod(rta_class, AsMethod<t_method>(Time), gensym("time"), A_GIMME, 0);
    class_addmethod(rta_class, AsMethod<t_method>(Interval), gensym("interval"), A_GIMME, 0);
    class_addanything(rta_class, AsMethod<t_method>(Anything));
    post("marblit-rta~: 31 band 1/3 octave analyzer - v" MARBLIT_VERSION " - Dorvanek");
}
