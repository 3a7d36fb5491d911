// Stands in for sprite/shadow_scan_avx2.cpp where the build targets no AVX2
// (the top CMakeLists.txt): there is no AVX2 mask walk, so the shadows take
// the SSE2 one at most.
#include "sprite/shadow_scan.h"

MaskWalkKernel Avx2MaskWalk() {
    return nullptr;
}
