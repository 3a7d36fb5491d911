// Stands in for sprite/shadow_scan_avx2.cpp where the build targets no AVX2
// (the top CMakeLists.txt): there is no AVX2 mask walk or summary column, so
// the shadows and the depth summary take the SSE2 ones at most.
#include "sprite/shadow_scan.h"

MaskWalkKernel Avx2MaskWalk() {
    return nullptr;
}

SummaryColumnKernel Avx2SummaryColumn() {
    return nullptr;
}
