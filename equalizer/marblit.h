// marblit~: 31-band graphic equalizer with bands a third of an octave wide.
// The instance record, the sizes every part shares, and the block routine's
// signature. The functions live beside their definitions: marblit_tilde.h
// (registration, creation), messages.h, dsp.h, glide.h, memory.h,
// plain/bank.h, accurate/accurate.h, simd/routines.h.
#ifndef MARBLIT_MARBLIT_H
#define MARBLIT_MARBLIT_H

#include <m_pd.h>

#include "marblit_utility.h"

#include <cstddef>
#include <cstdint>

constexpr int kBandCount = 31;

// Bands padded to a whole number of vector lanes; lane 31 is a silent band
// (all coefficients and state zero) that the vector routines carry along.
constexpr int kLaneCount = 32;

// Samples the vector routines filter before they form the band sum.
constexpr int kChunkLength = 32;

struct t_marblit;
struct marblit_accurate;
struct marblit_routine;

// Accurate mode's resonators (accurate/basis.h), padded to whole groups of four.
constexpr int kResonatorLanes = 96;

// The filter state of one channel: the previous two inputs and outputs of
// each of the kBandCount bands, and (null before accurate mode is first
// switched on) accurate mode's: each resonator's last two recursion values.
struct marblit_state {
    double *x1, *x2, *y1, *y2;
    double *s1, *s2;
};

// One block of one channel through the filter bank: reads n samples of in,
// writes n of out, moves the channel's state on; in and out may be the same
// memory.
using marblit_block = void (*)(t_marblit *x, const marblit_state &state, const t_sample *in,
                               t_sample *out, int n);

// The vector routines' copy of the coefficients, padded to kLaneCount lanes,
// and the scratch they fill with one chunk of band outputs. Refreshed at every
// DSP start; lives in the record so the block routine allocates nothing.
struct marblit_lanes {
    double b0[kLaneCount];
    double b2[kLaneCount];
    double a1[kLaneCount];
    double a2[kLaneCount];
    double chunk[kChunkLength * kLaneCount]; // the band outputs in sample pairs
    double inputs[kChunkLength + 2];         // the chunk's input after x2, x1
    double history_products[kChunkLength];   // b1 times each sample's x1
    double gains[kLaneCount];                // the block's gains in double (lane 31 unused)
    // During a glide: each band's gain at each sample of a chunk, or each
    // band's line and the chunk's sample numbers (plain/bank_lanes.h).
    double glide_gains[kBandCount * kChunkLength];
    double glide_from[kLaneCount], glide_slope[kLaneCount], glide_at[kLaneCount];
    double glide_samples[kChunkLength];
    double b1;                 // b1 of every band, when uniform_b1
    bool uniform_b1;           // b1 is the same bit for bit in every band
    bool history_product_zero; // b1 is +0 and no band is silent
};

// What matching a measured response keeps between its messages (match.h):
// zero at creation (no reading, a flat target), the range then set to its
// defaults by marblit_new.
struct marblit_matching {
    float reading[kBandCount]; // the last reading, dB
    float target[kBandCount];  // the target's levels, dB
    float boost, cut;          // how far a match may take a level, dB
    int has_reading;
};

// The glides in progress (glide.h), per band; a band at rest has length 0.
struct marblit_glides {
    double from[kBandCount];     // the gain the glide started from
    double slope[kBandCount];    // its change per sample
    double length[kBandCount];   // its length in samples, a whole number
    double position[kBandCount]; // its samples played before the coming block
    int bands;                   // bands with a glide in progress
    float ms;                    // the glide time of changes to come, ms (0: a step)
    float change_ms;             // the glide time in force at the levels' last change
};

// The record's per-band double arrays: b0, b1, b2, a1, a2, x1, x2, y1, y2.
constexpr int kBandArrayCount = 9;

// Pd allocates this record zeroed and runs no constructor on it: plain data.
struct t_marblit {
    t_object header;
    t_float signal_float; // the inlet's value when no signal is connected
    double *b0;           // coefficient of the current input, per band
    double *b1;           // coefficient of the previous input
    double *b2;           // coefficient of the input two samples back
    double *a1;           // feedback coefficient of the previous output
    double *a2;           // feedback coefficient of the output two samples back
    double *x1;           // previous input, per band
    double *x2;           // input two samples back
    double *y1;           // previous output of the band's filter
    double *y2;           // output of the band's filter two samples back
    // The heap's blocks the nine arrays above lie in, each array on a cache
    // line inside its block (aligned_block.h), in that order.
    void *band_blocks[kBandArrayCount];
    float *gains;           // linear gain of each band's output
    float *frequencies;     // centre frequency of each band in Hz
    float sample_rate;      // Hz, taken at the last DSP start
    float bandwidth;        // width of every band in octaves (1/3)
    t_sample *block_buffer; // one block of the band sum, sized at DSP start

    // Chosen at DSP start (simd/routines.h): a row of block routines, one
    // for each mode, at rest and during a glide.
    const marblit_routine *routine;
    // A multichannel signal (Pd 0.54 and later): every channel through its
    // own filters. Channel 0's state is x1..y2 above; channels 1 and up keep
    // theirs in channel_state, the four arrays of kBandCount doubles of
    // channel c from (c - 1) * kStateArrays * kBandCount on.
    int channels;           // channels the state is sized for (at least 1)
    int scheduled_channels; // channels the scheduled routine runs
    double *channel_state;
    // The levels in dB: the gains are each level's DbToA, and accurate mode's
    // coefficients their fit (accurate/fit.h), refitted whenever the levels
    // or the sample rate change.
    float levels[kBandCount];
    int accurate_on; // non-zero: accurate mode
    // Accurate mode's coefficients, glide and fade (accurate/accurate.h),
    // from the first switch-on; null before. Its filter state:
    // kResonatorStates arrays of kResonatorLanes doubles per channel.
    marblit_accurate *accurate;
    void *accurate_block; // the heap's block the record lies in
    double *accurate_state;
    t_clock *refit_clock;  // the refit of level changes, at the end of the logical time
    t_sample *fade_buffer; // one block of the structure faded out, sized at DSP start
    marblit_glides glide;
    marblit_matching matching; // a measured response to match (match.h)
    t_glist *canvas;           // the patch it was made in, for file names
    // Room for marblit_lanes on a 64-byte boundary (Pd's allocator promises
    // less): vector loads and stores that straddle cache lines are slow.
    unsigned char lanes_storage[sizeof(marblit_lanes) + 64];
};

// The record's marblit_lanes, on its 64-byte boundary. Static: each file
// keeps its own copy, so none compiled for AVX2 is shared with the others.
static inline marblit_lanes &marblit_lanes_of(t_marblit *x) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(x->lanes_storage);
    return *reinterpret_cast<marblit_lanes *>((at + 63) & ~std::uintptr_t(63));
}

// The state arrays of one channel, and channel c's state (c < channels).
// Static, as marblit_lanes_of: no copy compiled for AVX2 is shared.
constexpr int kStateArrays = 4;
constexpr int kResonatorStates = 2;
static inline marblit_state marblit_channel_state(const t_marblit *x, int c) {
    double *const s1 = x->accurate_state
                           ? x->accurate_state + std::size_t(c) * kResonatorStates * kResonatorLanes
                           : nullptr;
    double *const s2 = s1 ? s1 + kResonatorLanes : nullptr;
    if (c == 0)
        return {x->x1, x->x2, x->y1, x->y2, s1, s2};
    double *const base = x->channel_state + std::size_t(c - 1) * kStateArrays * kBandCount;
    return {base, base + kBandCount, base + 2 * kBandCount, base + 3 * kBandCount, s1, s2};
}

#endif // MARBLIT_MARBLIT_H
