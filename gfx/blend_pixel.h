// gfx/blend_pixel.h — the one-pixel alpha blend behind BlendPixels and the
// row blends of gfx/blend_kernels.h (internal to gfx/): whole rows in
// gfx/blend.cpp, the tails of rows in the vector builds. Internal linkage, so each file compiles
// its own copy.
#pragma once

#include <cstdint>

namespace {

// Source pixel s blended onto target pixel d.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
    const int32_t alpha = int32_t(s >> 24);
    uint32_t result = d & 0xFF000000;  // the target keeps its own alpha byte
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t sc = int32_t((s >> shift) & 0xFF);
        const int32_t dc = int32_t((d >> shift) & 0xFF);
        // Arithmetic shift: floor((S - D) * A / 256), so A = 255 stops one short of S.
        const int32_t c = dc + (((sc - dc) * alpha) >> 8);
        result |= uint32_t(c) << shift;
    }
    return result;
}

// Pixels from..count - 1 of a row, one at a time.
inline void BlendPixelsFrom(uint32_t* dest, const uint32_t* source, int from, int count) {
    for (int i = from; i < count; ++i) dest[i] = BlendPixel(source[i], dest[i]);
}

// The same, passing over source pixels of alpha 0: with A = 0 every channel is
// D + floor((S - D) * 0 / 256) = D and the alpha byte is the target's, so the
// blend would write back exactly what is there.
inline void BlendVisiblePixelsFrom(uint32_t* dest, const uint32_t* source, int from, int count) {
    for (int i = from; i < count; ++i) {
        if (source[i] >> 24) dest[i] = BlendPixel(source[i], dest[i]);
    }
}

}  // namespace
