// The host's newer functions, found at load time through the host's own
// lookup (sys_getfunbyname, Pd 0.55 and later) or, before that, the system's
// dynamic linker.
#include "host_features.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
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

SetMultiout set_multiout = nullptr;

// A function of the running host by name, or null.
void *FindInHost(const char *name) {
#if defined(_WIN32)
    // The host's functions live in pd.dll (Pd), libpd.dll (libpd) or, in a
    // program that links Pd statically, in the program itself.
    for (const char *module : {"pd.dll", "libpd.dll", static_cast<const char *>(nullptr)}) {
        HMODULE handle = GetModuleHandleA(module);
        if (!handle)
            continue;
        FARPROC found = GetProcAddress(handle, name);
        if (found) {
            void *address;
            static_assert(sizeof address == sizeof found, "function and data pointers");
            std::memcpy(&address, &found, sizeof address);
            return address;
        }
    }
    return nullptr;
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

template <typename Function> Function AsFunction(void *address) {
    Function f;
    static_assert(sizeof f == sizeof address, "function and data pointers");
    std::memcpy(&f, &address, sizeof f);
    return f;
}

} // namespace

void marblit_find_host_features() {
    set_multiout = nullptr;
    void *found = nullptr;
    if (void *lookup = FindInHost("sys_getfunbyname")) {
        const t_method method = AsFunction<GetFunByName>(lookup)("signal_setmultiout");
        std::memcpy(&found, &method, sizeof found);
    } else {
        found = FindInHost("signal_setmultiout"); // Pd 0.54
    }
    if (found)
        set_multiout = AsFunction<SetMultiout>(found);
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
