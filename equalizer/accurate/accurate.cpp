// Accurate mode's switch, refits, coefficient glides and fades (accurate.h).
#include "accurate/accurate.h"
#include "accurate/workspace.h"
#include "glide.h"
#include "aligned_block.h"
#include "simd/routines.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int kCoefficients = 1 + 2 * kResonatorLanes;

// Coefficient i: d, then b0 and b1 of every resonator.
double Value(const marblit_coefficients &c, int i) {
    return i == 0 ? c.d : i <= kResonatorLanes ? c.b0[i - 1] : c.b1[i - 1 - kResonatorLanes];
}
void Set(marblit_coefficients &c, int i, double v) {
    if (i == 0)
        c.d = v;
    else if (i <= kResonatorLanes)
        c.b0[i - 1] = v;
    else
        c.b1[i - 1 - kResonatorLanes] = v;
}

void ClearSections(t_marblit *x) {
    marblit_accurate &a = *x->accurate;
    if (x->accurate_state)
        std::memset(x->accurate_state, 0,
                    sizeof(double) * size_t(kResonatorStates) * kResonatorLanes *
                        size_t(a.channels));
}

void ClearPlain(t_marblit *x) {
    for (int c = 0; c < x->channels; ++c) {
        const marblit_state s = marblit_channel_state(x, c);
        for (double *v : {s.x1, s.x2, s.y1, s.y2})
            std::memset(v, 0, sizeof(double) * kBandCount);
    }
}

// The coefficient at the glide's sample k (glide_line.h).
double GlideValue(const marblit_accurate &a, int i, double k) {
    return marblit_line_at(Value(a.from, i), Value(a.slope, i), a.length, k, Value(a.target, i));
}

// The refit's solve: the scheduled routine's (its row of the table), or
// before the first DSP start the widest this processor runs.
marblit_fit_solver Solver(const t_marblit *x) {
    return (x->routine ? *x->routine : marblit_best_routine()).fit;
}

// The refit of the record's levels, stepped to or glided to.
void Refit(t_marblit *x, bool step) {
    marblit_accurate &a = *x->accurate;
    if (!a.basis)
        return; // (a record has its workspace from the start: Create)
    marblit_coefficients fitted;
    marblit_accurate_fit(*a.basis, *a.workspace, x->levels, Solver(x), fitted);
    if (!step && !std::memcmp(&fitted, &a.target, sizeof fitted))
        return; // the same bits: the glide in progress, if any, keeps its course
    const double length = step ? 0.0 : marblit_change_length(x);
    if (length > 0.0) {
        // Each coefficient's new line starts where its old one is (each reads
        // only its own from, slope and target).
        for (int i = 0; i < kCoefficients; ++i) {
            const double now = GlideValue(a, i, a.position);
            Set(a.from, i, now);
            Set(a.slope, i, marblit_line_slope(now, Value(fitted, i), length));
        }
        a.length = length;
        a.position = 0.0;
    } else {
        a.length = a.position = 0.0;
    }
    a.target = fitted;
}

// A refit's cost in samples of DSP time, at the record's rate.
double RefitCost(const t_marblit *x) {
    return kRefitSpacing * double(x->sample_rate) / 1000.0;
}

// Whether one more refit stays within kRefitBurst unpaid ones.
bool RefitAffordable(const t_marblit *x) {
    const double cost = RefitCost(x);
    return x->accurate->refit_debt + cost <= double(kRefitBurst) * cost;
}

// The refit clock's method: Pd calls it with the clock's owner.
void RefitTick(void *owner) {
    t_marblit *x = static_cast<t_marblit *>(owner);
    if (!x->accurate_on || !x->accurate)
        return;
    marblit_accurate &a = *x->accurate;
    if (!RefitAffordable(x)) {
        a.refit_waiting = 1; // marblit_accurate_advance schedules it
        return;
    }
    a.refit_debt = a.refit_debt + RefitCost(x);
    a.refit_waiting = 0;
    Refit(x, false);
}

bool SizeSectionState(t_marblit *x, int channels) {
    marblit_accurate &a = *x->accurate;
    if (x->accurate_state && a.channels == channels)
        return true;
    const size_t per_channel = size_t(kResonatorStates) * kResonatorLanes;
    // The channels that remain keep their state; new ones start cleared.
    const int kept = !x->accurate_state ? 0 : a.channels < channels ? a.channels : channels;
    void *grown =
        marblit_reallocate(x->accurate_state, sizeof(double) * per_channel * size_t(channels));
    if (!grown)
        return false;
    x->accurate_state = static_cast<double *>(grown);
    std::memset(x->accurate_state + per_channel * size_t(kept), 0,
                sizeof(double) * per_channel * size_t(channels - kept));
    a.channels = channels;
    return true;
}

// The first switch-on: the record, its clock, the state of every channel.
bool Create(t_marblit *x) {
    marblit_accurate *a = static_cast<marblit_accurate *>(
        marblit_allocate_aligned(sizeof(marblit_accurate), x->accurate_block));
    if (!a)
        return false;
    std::memset(a, 0, sizeof *a);
    a->workspace = marblit_workspace_acquire();
    x->accurate = a;
    if (!a->workspace || !SizeSectionState(x, x->channels)) {
        marblit_workspace_release(a->workspace);
        marblit_release(x->accurate_block);
        x->accurate_block = nullptr;
        x->accurate = nullptr;
        return false;
    }
    if (!x->refit_clock)
        x->refit_clock =
            clock_new(x, reinterpret_cast<t_method>(reinterpret_cast<void (*)()>(RefitTick)));
    return true;
}

void StartFade(t_marblit *x, bool to_accurate) {
    marblit_accurate &a = *x->accurate;
    if (a.fade_length > 0.0) {
        // Turned around where it is: u becomes 1 - u.
        a.fade_position = a.fade_length - a.fade_position;
        a.fade_to_accurate = to_accurate ? 1 : 0;
        return;
    }
    const double length = a.basis ? marblit_glide_length(x) : 0.0;
    (to_accurate ? ClearSections : ClearPlain)(x);
    a.fade_length = length;
    a.fade_position = 0.0;
    a.fade_to_accurate = to_accurate ? 1 : 0;
}

// The basis of the record's sample rate (once there is one), its poles
// taken into the record; false when it cannot be had. New poles: the
// coefficients step to their refit.
bool Attach(t_marblit *x) {
    marblit_accurate &a = *x->accurate;
    if (!(x->sample_rate > 0.0f) || (a.basis && a.basis->rate == x->sample_rate))
        return true;
    marblit_basis_release(a.basis);
    a.basis = marblit_basis_acquire(x);
    if (!a.basis)
        return false;
    std::memcpy(a.a1, a.basis->a1, sizeof a.a1);
    std::memcpy(a.a2, a.basis->a2, sizeof a.a2);
    Refit(x, true);
    return true;
}

} // namespace

bool marblit_set_accurate(t_marblit *x, bool on) {
    if (on && !x->accurate && !Create(x))
        return false;
    if ((x->accurate_on != 0) == on)
        return true;
    if (on && !Attach(x))
        return false;
    x->accurate_on = on ? 1 : 0;
    if (on)
        Refit(x, true); // the resonators start from cleared state: their coefficients step
    StartFade(x, on);
    return true;
}

bool marblit_accurate_prepare(t_marblit *x, int channels) {
    if (!x->accurate)
        return true;
    return SizeSectionState(x, channels) && Attach(x);
}

bool marblit_accurate_ready(const t_marblit *x) {
    return x->accurate && x->accurate->basis;
}

void marblit_schedule_refit(t_marblit *x) {
    if (x->accurate_on && x->refit_clock)
        clock_delay(x->refit_clock, 0);
}

void marblit_accurate_release(t_marblit *x) {
    if (x->refit_clock) {
        clock_free(x->refit_clock);
        x->refit_clock = nullptr;
    }
    if (x->accurate) {
        marblit_basis_release(x->accurate->basis);
        marblit_workspace_release(x->accurate->workspace);
        marblit_release(x->accurate_block);
        x->accurate_block = nullptr;
        x->accurate = nullptr;
    }
    if (x->accurate_state) {
        marblit_release(x->accurate_state);
        x->accurate_state = nullptr;
    }
}

void marblit_accurate_advance(t_marblit *x, int n) {
    marblit_accurate &a = *x->accurate;
    a.refit_debt = a.refit_debt > double(n) ? a.refit_debt - double(n) : 0.0;
    if (a.refit_waiting && RefitAffordable(x)) {
        a.refit_waiting = 0;
        clock_delay(x->refit_clock, 0);
    }
    if (a.length > 0.0 && !marblit_line_advance(a.position, a.length, n))
        a.length = a.position = 0.0;
    if (a.fade_length > 0.0 && !marblit_line_advance(a.fade_position, a.fade_length, n))
        a.fade_length = a.fade_position = 0.0;
}

void marblit_fade_mix(const t_marblit *x, const t_sample *plain, t_sample *accurate, int n) {
    const marblit_accurate &a = *x->accurate;
    const bool to_accurate = a.fade_to_accurate != 0;
    for (int j = 0; j < n; ++j) {
        const double k = a.fade_position + double(j + 1);
        if (!(k < a.fade_length)) {
            if (!to_accurate)
                accurate[j] = plain[j];
            continue;
        }
        const double u = k / a.fade_length;
        const double old = double(to_accurate ? plain[j] : accurate[j]);
        const double next = double(to_accurate ? accurate[j] : plain[j]);
        accurate[j] = static_cast<t_sample>(old + (next - old) * u);
    }
}
