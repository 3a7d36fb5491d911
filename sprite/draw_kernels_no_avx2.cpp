// Stands in for sprite/draw_kernels_avx2.cpp where the build targets no AVX2
// (the top CMakeLists.txt). The kernels are null, so the AVX2 build is never
// picked.
#include "sprite/draw_kernels.h"

namespace {

const DrawKernels NoKernels{nullptr, nullptr, nullptr};

}  // namespace

const DrawKernels& Avx2DrawKernels() {
    return NoKernels;
}
