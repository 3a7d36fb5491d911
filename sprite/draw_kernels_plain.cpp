// The vector builds of the sprite draws where the build has none: a processor
// other than x86-64 (sprite/CMakeLists.txt). The kernels are null, so the
// draws keep to the one-pixel loops.
#include "sprite/draw_kernels.h"

namespace {

const DrawKernels NoKernels{nullptr, nullptr, nullptr};

}  // namespace

const DrawKernels& Sse2DrawKernels() {
    return NoKernels;
}

const DrawKernels& Avx2DrawKernels() {
    return NoKernels;
}

bool ProcessorHasAvx2() {
    return false;
}
