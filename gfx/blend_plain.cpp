// gfx/blend_plain.cpp — BlendPixels one pixel at a time, for builds that
// target no SSE2 (the top CMakeLists.txt); elsewhere gfx/blend_sse2.cpp.
// The row blend (gfx/blend_kernels.h) then has no four-pixel build, and
// gfx/blend.cpp's one-pixel build serves.
#include "gfx/blend_kernels.h"
#include "gfx/blend_pixel.h"
#include "gfx/image.h"

void BlendPixels(uint32_t* dest, const uint32_t* source, int count) {
    BlendPixelsFrom(dest, source, 0, count);
}

BlendRowsKernel Sse2BlendRows() {
    return nullptr;
}
