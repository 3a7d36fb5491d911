// Stands in for sprite/draw_kernels_sse2.cpp where the build targets no SSE2
// (the top CMakeLists.txt). The kernels are null, so the draws keep to the
// one-pixel loops.
#include "sprite/draw_kernels.h"

namespace {

const DrawKernels NoKernels{nullptr, nullptr, nullptr};

}  // namespace

const DrawKernels& Sse2DrawKernels() {
    return NoKernels;
}
