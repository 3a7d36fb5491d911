// gfx/blend_no_avx2.cpp — stands in for gfx/blend_avx2.cpp where the build
// targets no AVX2 (the top CMakeLists.txt): no eight-pixel row blend, so the
// AVX2 build is never chosen.
#include "gfx/blend_kernels.h"

BlendRowsKernel Avx2BlendRows() {
    return nullptr;
}
