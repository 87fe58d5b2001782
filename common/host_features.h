// What the running Pd offers beyond what every Pd from 0.53 on has, found
// when the module is loaded, never by a reference the loader must resolve:
// a module that names a function Pd 0.53 lacks would not load there.
//
// Instances: a Pd built for several instances at once (libpd in plug-in
// hosts) exports pd_getinstance, which tells which one runs on this thread.
//
// Multichannel signals (Pd 0.54 and later): a signal carries s_nchans
// channels one after another, s_length samples each, from s_vec, and an
// object of a class flagged CLASS_MULTICHANNEL makes its own output signal
// with signal_setmultiout. The header the module is built with may be older
// than that, so the field is read at its place in the newer layout.
#ifndef MARBLIT_HOST_FEATURES_H
#define MARBLIT_HOST_FEATURES_H

#include <m_pd.h>

// The class flag of multichannel objects (m_pd.h of Pd 0.54 and later).
constexpr int kClassMultichannel = 0x10;

// The start of a signal record as Pd 0.54 and later lay it out; the first
// three fields are where every Pd has them.
struct marblit_signal_head {
    int s_length;
    t_sample *s_vec;
    t_float s_sr;
    int s_nchans;
};

// Looks the newer functions up in the running host (once, at setup).
void marblit_find_host_features();
// Whether the host has multichannel signals: then the class is registered
// with kClassMultichannel.
bool marblit_host_multichannel();
// The channel count of a signal: 1 in a host without multichannel signals.
int marblit_signal_channels(const t_signal *signal);
// Makes the output signal sp[1] `channels` wide, where the host has
// multichannel signals (it then leaves the output to the object).
void marblit_set_output_channels(t_signal **sp, int channels);
// The Pd instance running on this thread, in a Pd built for several
// instances (pd_getinstance, PDINSTANCE); null in a Pd of one instance.
const void *marblit_host_instance();

#endif
