// sprite/shadow_scan_no_avx2.cpp — stands in for sprite/shadow_scan_avx2.cpp
// where the build targets no AVX2 (the top CMakeLists.txt): no AVX2 mask walk
// or summary column, so the shadows and the depth summary take the SSE2 ones
// at most.
#include "sprite/shadow_scan.h"

namespace {

constexpr ShadowScans NoScans = {};

}  // namespace

const ShadowScans& Avx2ShadowScans() {
    return NoScans;
}
