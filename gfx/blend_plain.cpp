// gfx/blend_plain.cpp — stands in for gfx/blend_sse2.cpp where the build
// targets no SSE2 (the top CMakeLists.txt): no four-pixel blends, so
// gfx/blend.cpp's one-pixel builds serve.
#include "gfx/blend_kernels.h"

BlendRowsKernel Sse2BlendRows() {
    return nullptr;
}

BlendPixelsKernel Sse2BlendPixels() {
    return nullptr;
}
