// gfx/processor_cpuid.cpp — the processor query for builds that target AVX2
// (the top CMakeLists.txt). Compiled for the baseline processor, never with
// -mavx2: it runs before anything knows whether AVX2 is there.
#include "gfx/processor.h"

bool ProcessorRunsAvx2() {
    // The query reads what the compiler's run-time library found out about
    // the processor; identifying it here first means no caller depends on
    // that library's start-up code having run before its own.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
