// png/kernels_plain.cpp — stands in for png/filters_sse2.cpp where the build
// targets no SSE2 (the top CMakeLists.txt): no vector filter loops, so the
// decoder keeps to the plain byte loops.
#include "png/kernels.h"

namespace {

constexpr VectorFilterTable NoFilters = {};

}  // namespace

const VectorFilterTable& Sse2FilterTable() {
    return NoFilters;
}
