// What the processor offers beyond its baseline, asked of the processor
// itself (processor.cpp), for the routine tables of both modules.
#ifndef MARBLIT_COMMON_PROCESSOR_H
#define MARBLIT_COMMON_PROCESSOR_H

// Whether the processor has AVX2 and the system saves its registers (false
// on every processor that is not x86-64).
bool marblit_processor_has_avx2();

#endif // MARBLIT_COMMON_PROCESSOR_H
