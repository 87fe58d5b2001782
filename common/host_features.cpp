// The host's newer functions, found at load time: through the host's own
// lookup (sys_getfunbyname, Pd 0.55 and later) where it has one, else by
// name (Pd 0.54). On Windows the names are looked up in the module that
// holds Pd; on other systems they are weak references, which the loader
// leaves null where the running Pd lacks the function (and which ask for no
// newer C library than the rest of the module does).
#include "host_features.h"

#include <cstddef>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>

#include <initializer_list>
#else
extern "C" {
__attribute__((weak)) t_method sys_getfunbyname(const char *name);
__attribute__((weak)) void signal_setmultiout(t_signal **sig, int nchans);
__attribute__((weak)) t_pdinstance *pd_getinstance(void);
}
#endif

#ifdef CLASS_MULTICHANNEL
// Built with a header that has the field: the layout above must be its own.
static_assert(offsetof(t_signal, s_nchans) == offsetof(marblit_signal_head, s_nchans),
              "s_nchans where Pd puts it");
static_assert(CLASS_MULTICHANNEL == kClassMultichannel, "the multichannel class flag");
#endif

namespace {

using SetMultiout = void (*)(t_signal **, int);
using GetFunByName = t_method (*)(const char *);
using GetInstance = t_pdinstance *(*)();

SetMultiout set_multiout = nullptr;
GetInstance get_instance = nullptr;

template <typename To, typename From> To Cast(From f) {
    static_assert(sizeof(To) == sizeof(From), "function pointers of one size");
    To to;
    std::memcpy(&to, &f, sizeof to);
    return to;
}

#if defined(_WIN32)
// A function of the running host by name, or null: in pd.dll (Pd),
// libpd.dll (libpd) or, in a program that links Pd in, the program itself.
FARPROC FindInHost(const char *name) {
    for (const char *module : {"pd.dll", "libpd.dll", static_cast<const char *>(nullptr)}) {
        if (HMODULE handle = GetModuleHandleA(module))
            if (FARPROC found = GetProcAddress(handle, name))
                return found;
    }
    return nullptr;
}

GetFunByName HostLookup() {
    return Cast<GetFunByName>(FindInHost("sys_getfunbyname"));
}
SetMultiout HostSetMultiout() {
    return Cast<SetMultiout>(FindInHost("signal_setmultiout"));
}
GetInstance HostGetInstance() {
    return Cast<GetInstance>(FindInHost("pd_getinstance"));
}
#else
GetFunByName HostLookup() {
#if defined(__EMSCRIPTEN__)
    // Pd's lookup goes through dlopen, which a web build of Pd that links
    // the module in has not: there the weak references serve alone.
    return nullptr;
#else
    return sys_getfunbyname;
#endif
}
SetMultiout HostSetMultiout() {
    return signal_setmultiout;
}
GetInstance HostGetInstance() {
#if defined(__EMSCRIPTEN__)
    // A web Pd runs its instances on one thread, and a side module's weak
    // reference to a function the main module lacks fails its loading: one
    // workspace serves them all.
    return nullptr;
#else
    return pd_getinstance;
#endif
}
#endif

} // namespace

void marblit_find_host_features() {
    const GetFunByName lookup = HostLookup();
    set_multiout = lookup ? Cast<SetMultiout>(lookup("signal_setmultiout")) : HostSetMultiout();
    get_instance = lookup ? Cast<GetInstance>(lookup("pd_getinstance")) : HostGetInstance();
}

const void *marblit_host_instance() {
    return get_instance ? get_instance() : nullptr;
}

bool marblit_host_multichannel() {
    return set_multiout != nullptr;
}

int marblit_signal_channels(const t_signal *signal) {
    if (!set_multiout)
        return 1;
    int channels;
    std::memcpy(&channels,
                reinterpret_cast<const unsigned char *>(signal) +
                    offsetof(marblit_signal_head, s_nchans),
                sizeof channels);
    return channels < 1 ? 1 : channels;
}

void marblit_set_output_channels(t_signal **sp, int channels) {
    if (set_multiout)
        set_multiout(&sp[1], channels);
}
