#include "fake_host.h"
#include "host_features.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

// A clock of the fake host: its owner, its method, whether it is set.
struct _clock {
    void *owner;
    t_method method;
    bool set;
};

namespace host {

std::vector<ConsoleLine> console;
std::vector<Scheduled> scheduled;
std::vector<t_class *> classes;
int live_objects = 0;
int live_clocks = 0;
std::vector<t_clock *> set_clocks;
int multiout_calls = 0, multiout_channels = 0;

namespace {
// Map nodes never move, so each symbol's name can be its own key.
std::map<std::string, t_symbol> &Symbols() {
    static std::map<std::string, t_symbol> store;
    return store;
}
int outlet_token;
const marblit_routine *forced_routine = nullptr;
bool refuse_classes = false;
bool multichannel_host = true;
thread_local const void *running_instance = nullptr;

// A signal record as Pd 0.54 and later lay it out, with room behind for the
// fields the module's header may declare there.
struct HostSignal {
    marblit_signal_head head;
    unsigned char rest[128];
};
HostSignal output_signal;           // what signal_setmultiout hands out
t_sample *pending_output = nullptr; // its vector, length and rate at the next DSP start
int pending_length = 0;
t_float pending_rate = 0;
} // namespace

void SetMultichannelHost(bool multichannel) {
    multichannel_host = multichannel;
}

void RefuseClasses(bool refuse) {
    refuse_classes = refuse;
}

void SetInstance(const void *instance) {
    running_instance = instance;
}

void ForceRoutine(const char *name) {
    forced_routine = name ? marblit_routine_named(name) : nullptr;
    if (name && !forced_routine)
        throw std::runtime_error(std::string("no routine ") + name + " in this build");
}

void Load() {
    if (classes.empty())
        marblit_tilde_setup();
    console.clear();
}

t_marblit *Create(const std::vector<t_atom> &args) {
    using NewGimme = void *(*)(t_symbol *, int, t_atom *);
    std::vector<t_atom> copy = args;
    auto make = reinterpret_cast<NewGimme>(reinterpret_cast<void (*)()>(marblit_class->newmethod));
    return static_cast<t_marblit *>(
        make(gensym("marblit~"), int(copy.size()), copy.empty() ? nullptr : copy.data()));
}

void Destroy(t_marblit *x) {
    pd_free(&x->header.ob_pd);
}

Scheduled StartDsp(t_marblit *x, float sample_rate, int n, t_sample *in, t_sample *out) {
    return StartDsp(x, sample_rate, n, 1, in, out);
}

Scheduled StartDsp(t_marblit *x, float sample_rate, int n, int channels, t_sample *in,
                   t_sample *out) {
    HostSignal input{}, null_output{};
    input.head = {n, in, sample_rate, channels};
    if (!multichannel_host) {
        // Pd 0.53 has no channel count; its s_refcount sits there.
        if (channels != 1)
            throw std::runtime_error("Pd 0.53 has no multichannel signals");
        input.head.s_nchans = 3;
        null_output.head = {n, out, sample_rate, 3};
    }
    output_signal = HostSignal{};
    pending_output = out;
    pending_length = n;
    pending_rate = sample_rate;
    multiout_calls = 0;
    t_signal *signals[2] = {reinterpret_cast<t_signal *>(&input),
                            reinterpret_cast<t_signal *>(&null_output)};
    scheduled.clear();
    marblit_dsp(x, signals);
    if (multichannel_host && (multiout_calls != 1 || multiout_channels != channels ||
                              signals[1] != reinterpret_cast<t_signal *>(&output_signal)))
        throw std::runtime_error("the object must make its output as wide as its input");
    // The object keeps silence when it could not size its buffer.
    if (forced_routine && marblit_runs_here(*forced_routine) &&
        x->routine != &marblit_silent_routine)
        x->routine = forced_routine;
    if (scheduled.size() != 1)
        throw std::runtime_error("the DSP start must schedule exactly one routine");
    return scheduled.back();
}

void RunClocks() {
    // Each clock once, in the order they were set (none sets another here).
    std::vector<t_clock *> due;
    due.swap(set_clocks);
    for (t_clock *c : due)
        if (c->set) {
            c->set = false;
            reinterpret_cast<void (*)(void *)>(reinterpret_cast<void (*)()>(c->method))(c->owner);
        }
}

void RunBlock(const Scheduled &s) {
    RunClocks(); // as Pd fires the clocks due before each DSP tick
    std::vector<t_int> words = s.words;
    t_int *next = s.routine(words.data());
    if (next != words.data() + words.size())
        throw std::runtime_error("the block routine must return past its words");
}

void Send(t_marblit *x, const char *selector, const std::vector<t_atom> &args) {
    std::vector<t_atom> copy = args;
    marblit_messages(x, gensym(selector), int(copy.size()), copy.empty() ? nullptr : copy.data());
}

t_atom Float(t_float f) {
    t_atom a;
    a.a_type = A_FLOAT;
    a.a_w.w_float = f;
    return a;
}

t_atom Symbol(const char *s) {
    t_atom a;
    a.a_type = A_SYMBOL;
    a.a_w.w_symbol = gensym(s);
    return a;
}

std::vector<t_atom> Floats(const std::vector<float> &values) {
    std::vector<t_atom> atoms;
    for (float v : values)
        atoms.push_back(Float(v));
    return atoms;
}

std::vector<ConsoleLine> TakeConsole() {
    std::vector<ConsoleLine> lines;
    lines.swap(console);
    return lines;
}

// The one receiver: the address bound names point to, and what it got.
t_pd *receiver_token = nullptr;
std::vector<std::vector<t_atom>> received;

void Receive(const char *name) {
    gensym(name)->s_thing = reinterpret_cast<t_pd *>(&receiver_token);
}

std::vector<std::vector<t_atom>> TakeReceived() {
    std::vector<std::vector<t_atom>> lists;
    lists.swap(received);
    return lists;
}

} // namespace host

// ---- The host calls, as declared in m_pd.h ----------------------------------

extern "C" {

t_symbol *gensym(const char *s) {
    auto inserted = host::Symbols().emplace(s, t_symbol{});
    t_symbol &symbol = inserted.first->second;
    if (inserted.second)
        symbol.s_name = inserted.first->first.c_str();
    return &symbol;
}

t_class *class_new(t_symbol *name, t_newmethod newmethod, t_method freemethod, size_t size,
                   int flags, t_atomtype arg1, ...) {
    if (host::refuse_classes)
        return nullptr;
    t_class *c = new t_class;
    c->name = name->s_name;
    c->newmethod = newmethod;
    c->freemethod = freemethod;
    c->size = size;
    c->flags = flags;
    va_list ap;
    va_start(ap, arg1);
    for (int type = arg1; type != 0; type = va_arg(ap, int))
        c->arguments.push_back(type);
    va_end(ap);
    host::classes.push_back(c);
    return c;
}

void class_domainsignalin(t_class *c, int onset) {
    c->signal_onset = onset;
}

void class_addmethod(t_class *c, t_method fn, t_symbol *sel, t_atomtype arg1, ...) {
    t_class::Method m{sel->s_name, fn, {}};
    va_list ap;
    va_start(ap, arg1);
    for (int type = arg1; type != 0; type = va_arg(ap, int))
        m.arguments.push_back(type);
    va_end(ap);
    c->methods.push_back(m);
}

// Like Pd: zeroed memory of the class's size with the class in the header.
t_pd *pd_new(t_class *c) {
    t_pd *x = static_cast<t_pd *>(std::calloc(1, c->size));
    *x = c;
    ++host::live_objects;
    return x;
}

void pd_free(t_pd *x) {
    t_class *c = *x;
    // The only class this fake host hosts is marblit~: call its free method
    // with its own type.
    if (c->freemethod)
        reinterpret_cast<void (*)(t_marblit *)>(reinterpret_cast<void (*)()>(c->freemethod))(
            reinterpret_cast<t_marblit *>(x));
    std::free(x);
    --host::live_objects;
}

t_outlet *outlet_new(t_object *, t_symbol *) {
    return reinterpret_cast<t_outlet *>(&host::outlet_token);
}

void dsp_add(t_perfroutine f, int n, ...) {
    host::Scheduled s{f, {0}};
    va_list ap;
    va_start(ap, n);
    for (int i = 0; i < n; ++i)
        s.words.push_back(va_arg(ap, t_int));
    va_end(ap);
    host::scheduled.push_back(s);
}

// Files as a patch in the working folder would see them.
t_glist *canvas_getcurrent(void) {
    return nullptr;
}

int canvas_open(const t_canvas *, const char *name, const char *, char *dirresult,
                char **nameresult, unsigned int size, int) {
    const int fd = open(name, O_RDONLY);
    if (fd < 0)
        return -1;
    // As Pd: the folder, and the name within it.
    const char *slash = std::strrchr(name, '/');
    if (slash)
        std::snprintf(dirresult, size, "%.*s", int(slash - name), name);
    else
        std::snprintf(dirresult, size, ".");
    *nameresult = const_cast<char *>(slash ? slash + 1 : name);
    return fd;
}

void canvas_makefilename(const t_glist *, const char *file, char *result, int resultsize) {
    std::snprintf(result, size_t(resultsize), "%s", file);
}

FILE *sys_fopen(const char *filename, const char *mode) {
    return std::fopen(filename, mode);
}

int sys_fclose(FILE *stream) {
    return std::fclose(stream);
}

int sys_close(int fd) {
    return close(fd);
}

void pd_list(t_pd *x, t_symbol *, int argc, t_atom *argv) {
    if (x == reinterpret_cast<t_pd *>(&host::receiver_token))
        host::received.emplace_back(argv, argv + argc);
}

void pd_error(const void *object, const char *fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    host::console.push_back({true, object, text});
}

void poststring(const char *s) {
    host::console.push_back({false, nullptr, s});
}

// Pd 0.54 and later: the module finds this through the lookup below (Pd 0.55
// and later), which answers as the host the fake acts as.
void signal_setmultiout(t_signal **sig, int nchans) {
    ++host::multiout_calls;
    host::multiout_channels = nchans;
    host::output_signal.head = {host::pending_length, host::pending_output, host::pending_rate,
                                nchans};
    *sig = reinterpret_cast<t_signal *>(&host::output_signal);
}

t_clock *clock_new(void *owner, t_method fn) {
    ++host::live_clocks;
    return new _clock{owner, fn, false};
}

void clock_delay(t_clock *c, double) {
    if (!c->set)
        host::set_clocks.push_back(c);
    c->set = true;
}

void clock_unset(t_clock *c) {
    c->set = false;
}

void clock_free(t_clock *c) {
    auto &set = host::set_clocks;
    set.erase(std::remove(set.begin(), set.end(), c), set.end());
    --host::live_clocks;
    delete c;
}

t_pdinstance *pd_getinstance(void) {
    return static_cast<t_pdinstance *>(const_cast<void *>(host::running_instance));
}

t_method sys_getfunbyname(const char *name) {
    if (host::multichannel_host && std::string(name) == "signal_setmultiout")
        return reinterpret_cast<t_method>(signal_setmultiout);
    if (std::string(name) == "pd_getinstance")
        return reinterpret_cast<t_method>(pd_getinstance);
    return nullptr;
}

} // extern "C"
