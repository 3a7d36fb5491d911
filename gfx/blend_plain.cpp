// gfx/blend_plain.cpp — BlendPixels one pixel at a time, for builds that
// target no SSE2 (the top CMakeLists.txt); elsewhere gfx/blend_sse2.cpp.
#include "gfx/blend_pixel.h"
#include "gfx/image.h"

void BlendPixels(uint32_t* dest, const uint32_t* source, int count) {
    BlendPixelsFrom(dest, source, 0, count);
}
