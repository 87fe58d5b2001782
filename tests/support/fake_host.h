// A small stand-in for the Pd host calls the object makes, so the object code
// can be driven and observed in a unit test: it records the registered class
// and methods, the console lines and the routine scheduled at DSP start.
#ifndef MARBLIT_TESTS_FAKE_HOST_H
#define MARBLIT_TESTS_FAKE_HOST_H

#include "dsp.h"
#include "marblit.h"
#include "marblit_tilde.h"
#include "memory.h"
#include "messages.h"
#include "plain/bank.h"
#include "simd/routines.h"

#include <string>
#include <vector>

struct _class {
    std::string name;
    t_newmethod newmethod = nullptr;
    t_method freemethod = nullptr;
    size_t size = 0;
    int flags = -1;
    std::vector<int> arguments;
    int signal_onset = -1;
    struct Method {
        std::string selector;
        t_method method;
        std::vector<int> arguments;
    };
    std::vector<Method> methods;
};

namespace host {

struct ConsoleLine {
    bool error;
    const void *object;
    std::string text;
};

struct Scheduled {
    t_perfroutine routine;
    std::vector<t_int> words; // words[0] is the routine's slot, 1..n the arguments
};

extern std::vector<ConsoleLine> console;
extern std::vector<Scheduled> scheduled;
extern std::vector<t_class *> classes;
extern int live_objects;

// Loads the module once (marblit_tilde_setup) and forgets the console.
void Load();
// Creates an instance as Pd would for [marblit~ args...]; null when refused.
t_marblit *Create(const std::vector<t_atom> &args = {});
// Deletes it as Pd would (pd_free).
void Destroy(t_marblit *x);
// Makes class_new refuse every class, as a Pd of the other sample size does.
void RefuseClasses(bool refuse);
// Whether the double acts as a Pd with multichannel signals (0.54 and
// later, the default): it then offers sys_getfunbyname and
// signal_setmultiout, found by the module when it is set up (call
// marblit_tilde_setup again after a change), and leaves the output signal to
// the object. Without them it acts as Pd 0.53: the output signal is made by
// the host, one channel wide, and the signal record has no channel count
// (the place where newer Pd keeps it holds another field).
void SetMultichannelHost(bool multichannel);
// The Pd instance the double says runs on the calling thread, as
// pd_getinstance of a Pd built for several instances tells it (found by
// the module when it is set up): null, as in a Pd of one instance, until a
// thread sets its own.
void SetInstance(const void *instance);
// How many times the object made its output with signal_setmultiout since
// the last StartDsp, and with how many channels the last time.
extern int multiout_calls, multiout_channels;
// Makes the following DSP starts schedule the routine-table row of that name
// instead of the one the object picks (null: the object's own choice again).
void ForceRoutine(const char *name);
// Runs the DSP start at a sample rate and block length on the two vectors,
// returns the routine it scheduled.
Scheduled StartDsp(t_marblit *x, float sample_rate, int n, t_sample *in, t_sample *out);
// The same for a signal of `channels` channels: in and out hold channels
// times n samples, channel c from c * n on.
Scheduled StartDsp(t_marblit *x, float sample_rate, int n, int channels, t_sample *in,
                   t_sample *out);
// Fires the clocks that are set (a zero-delay clock fires at the end of the
// logical time: in Pd before the next DSP tick).
void RunClocks();
// Runs one block of a scheduled routine, checking it returns past its words;
// the clocks that are set fire first.
void RunBlock(const Scheduled &s);
// The clocks made and not freed, and those set (in the order they were).
extern int live_clocks;
extern std::vector<t_clock *> set_clocks;
// Sends a message to the instance's "anything" method.
void Send(t_marblit *x, const char *selector, const std::vector<t_atom> &args);

t_atom Float(t_float f);
t_atom Symbol(const char *s);
std::vector<t_atom> Floats(const std::vector<float> &values);

// A sample as [tabwrite~] records it: Pd's recorder stores 0 for any value
// whose exponent lies outside (-64, 64), NaN and infinities included.
// (In a double-precision Pd the exponent range is (-512, 512).)
inline t_sample Recorded(t_sample v) {
    return PD_BIGORSMALL(v) ? t_sample(0) : v;
}

// Console lines since the last call, then forgets them.
std::vector<ConsoleLine> TakeConsole();

// A receiver bound to `name` (as a [receive] would be), and the lists it
// got since the last call (each its atoms), then forgets them.
void Receive(const char *name);
std::vector<std::vector<t_atom>> TakeReceived();

} // namespace host

// The heap double (memory_double.cpp).
namespace heap {
// Makes the allocation `countdown` calls from now fail (0: the next one);
// a negative countdown lets every allocation through.
void FailAfter(int countdown);
// Blocks taken and not yet released.
int Live();
} // namespace heap

#endif
