// gfx/processor_no_avx2.cpp — the processor query for builds without AVX2
// loops (the top CMakeLists.txt): nothing to run them with.
#include "gfx/processor.h"

bool ProcessorRunsAvx2() {
    return false;
}
