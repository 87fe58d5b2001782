// Registration of the marblit~ class, creation and destruction of instances.
#include "marblit_tilde.h"
#include "accurate/accurate.h"
#include "dsp.h"
#include "host_features.h"
#include "aligned_block.h"
#include "match.h"
#include "messages.h"
#include "simd/routines.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>

t_class *marblit_class = nullptr;

namespace {

// The record's eleven per-band arrays, in field order.
double *t_marblit::*const kDoubleArrays[kBandArrayCount] = {
    &t_marblit::b0, &t_marblit::b1, &t_marblit::b2, &t_marblit::a1, &t_marblit::a2,
    &t_marblit::x1, &t_marblit::x2, &t_marblit::y1, &t_marblit::y2};
float *t_marblit::*const kFloatArrays[] = {&t_marblit::gains, &t_marblit::frequencies};

// Takes the eleven arrays from the heap; false when any is missing (those
// that were taken stay set, for marblit_free to release).
bool AllocateArrays(t_marblit *x) {
    bool complete = true;
    for (int i = 0; i < kBandArrayCount; ++i) {
        x->*kDoubleArrays[i] = static_cast<double *>(
            marblit_allocate_aligned(sizeof(double) * kBandCount, x->band_blocks[i]));
        complete = complete && x->*kDoubleArrays[i] != nullptr;
    }
    for (float *t_marblit::*field : kFloatArrays) {
        x->*field = static_cast<float *>(marblit_allocate(sizeof(float) * kBandCount));
        complete = complete && x->*field != nullptr;
    }
    return complete;
}

// Pd keeps every method as a generic function pointer; the detour through
// void (*)() marks the cast as meant.
template <typename To, typename From> To AsMethod(From method) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(method));
}

} // namespace

void *marblit_new(t_symbol *, int argc, t_atom *argv) {
    t_marblit *x = reinterpret_cast<t_marblit *>(pd_new(marblit_class));
    outlet_new(&x->header, gensym("signal"));
    x->bandwidth = 1.0f / 3.0f;
    x->block_buffer = nullptr;
    x->channels = 1; // until a DSP start brings a multichannel signal
    x->scheduled_channels = 1;
    x->channel_state = nullptr;
    x->accurate_on = 0;
    x->accurate = nullptr;
    x->accurate_state = nullptr;
    x->refit_clock = nullptr;
    x->fade_buffer = nullptr;
    x->glide = marblit_glides{}; // every band at rest, glide time 0: changes are steps
    x->matching = marblit_matching{};
    x->matching.boost = kMatchBoost;
    x->matching.cut = kMatchCut;
    x->canvas = canvas_getcurrent();
    x->routine = nullptr; // until the first DSP start
    for (float &level : x->levels)
        level = 0.0f;
    new (&marblit_lanes_of(x)) marblit_lanes{}; // the vector routines' aligned scratch

    if (!AllocateArrays(x)) {
        pd_error(nullptr, "marblit~: out of memory");
        pd_free(&x->header.ob_pd); // calls marblit_free, which releases what was taken
        return nullptr;
    }

    for (double *state : {x->x1, x->x2, x->y1, x->y2})
        std::memset(state, 0, sizeof(double) * kBandCount);

    // Centres a third of an octave apart: each the previous times the float
    // cube root of two, the product rounded to float.
    float f = 20.0f;
    for (int i = 0; i < kBandCount; ++i) {
        x->frequencies[i] = f;
        f *= 1.2599211f;
        x->gains[i] = 1.0f;
    }

    // The levels start at 0 dB (set above: gain 1, the record came zeroed).
    if (argc == kBandCount) {
        if (marblit_take_levels(argc, argv, x->levels))
            marblit_update_gains(x);
        else
            pd_error(x, "marblit~: invalid initialization arguments");
    }
    return x;
}

void marblit_free(t_marblit *x) {
    for (int i = 0; i < kBandArrayCount; ++i) {
        marblit_release(x->band_blocks[i]);
        x->band_blocks[i] = nullptr;
        x->*kDoubleArrays[i] = nullptr;
    }
    for (float *t_marblit::*field : kFloatArrays) {
        if (x->*field) {
            marblit_release(x->*field);
            x->*field = nullptr;
        }
    }
    for (t_sample *t_marblit::*buffer : {&t_marblit::block_buffer, &t_marblit::fade_buffer}) {
        marblit_release(x->*buffer);
        x->*buffer = nullptr;
    }
    if (x->channel_state) {
        marblit_release(x->channel_state);
        x->channel_state = nullptr;
    }
    marblit_accurate_release(x);
}

extern "C" void marblit_tilde_setup(void) {
    // Where the host has multichannel signals, the class takes them.
    marblit_find_host_features();
    marblit_find_routines();
    const int flags = marblit_host_multichannel() ? kClassMultichannel : CLASS_DEFAULT;
    marblit_class =
        class_new(gensym("marblit~"), AsMethod<t_newmethod>(marblit_new),
                  AsMethod<t_method>(marblit_free), sizeof(t_marblit), flags, A_GIMME, 0);
    // A Pd of the other sample size refuses the class (and says so itself):
    // then nothing is registered and nothing announced.
    if (!marblit_class)
        return;
    class_domainsignalin(marblit_class, int(offsetof(t_marblit, signal_float)));
    class_addmethod(marblit_class, AsMethod<t_method>(marblit_dsp), gensym("dsp"), A_CANT, 0);
    class_addmethod(marblit_class, AsMethod<t_method>(marblit_messages), gensym("anything"),
                    A_GIMME, 0);
    Announce("marblit~: 31 band 1/3 octave equalizer - v" MARBLIT_VERSION);
}
