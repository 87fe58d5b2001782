// The processor checks (processor.h).
#include "processor.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>

// CPUID leaf 7's AVX2 bit, leaf 1's AVX and OSXSAVE, and the XMM and YMM
// state enabled in XCR0. Asked directly rather than through the compiler's
// __builtin_cpu_supports, whose table lives in a runtime library (libgcc,
// compiler-rt) that not every build links, macOS's among them.
bool marblit_processor_has_avx2() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    unsigned xcr0_low, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    const unsigned kXmmYmm = 0x6;
    if ((xcr0_low & kXmmYmm) != kXmmYmm || __get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
}
#else
bool marblit_processor_has_avx2() {
    return false;
}
#endif
