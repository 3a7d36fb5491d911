// The vector builds of the sprite draws where the build has none: a processor
// other than x86-64 (sprite/CMakeLists.txt). The kernels are null, so the
// draws keep to the one-pixel loops.
#include "sprite/draw_kernels.h"

const DrawKernels& Sse2DrawKernels() {
    static const DrawKernels kernels{nullptr, nullptr, nullptr};
    return kernels;
}

const DrawKernels& Avx2DrawKernels() {
    return Sse2DrawKernels();
}

bool ProcessorHasAvx2() {
    return false;
}
