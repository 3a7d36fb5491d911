// sprite/shadow_scan_plain.cpp — stands in for sprite/shadow_scan_sse2.cpp
// where the build targets no SSE2 (the top CMakeLists.txt): no SSE2 scans and
// no mask walk, so the shadows keep to the one-pixel scans and the shared
// walk's flags.
#include "sprite/shadow_scan.h"

namespace {

constexpr ShadowScans NoScans = {};

}  // namespace

const ShadowScans& Sse2ShadowScans() {
    return NoScans;
}
