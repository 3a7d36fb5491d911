// gfx/blend_pixel.h — the one-pixel alpha blend behind BlendPixels (internal
// to gfx/): the whole row in gfx/blend_plain.cpp, the tail of a row in
// gfx/blend_sse2.cpp. Internal linkage, so each file compiles its own copy.
#pragma once

#include <cstdint>

namespace {

// Pixels from..count - 1 of a row, one at a time.
inline void BlendPixelsFrom(uint32_t* dest, const uint32_t* source, int from, int count) {
    for (int i = from; i < count; ++i) {
        const uint32_t s = source[i];
        const uint32_t d = dest[i];
        const int32_t alpha = int32_t(s >> 24);
        uint32_t result = d & 0xFF000000;  // the target keeps its own alpha byte
        for (int shift = 0; shift < 24; shift += 8) {
            const int32_t sc = int32_t((s >> shift) & 0xFF);
            const int32_t dc = int32_t((d >> shift) & 0xFF);
            // Arithmetic shift: floor((S - D) * A / 256), so A = 255 stops one short of S.
            const int32_t c = dc + (((sc - dc) * alpha) >> 8);
            result |= uint32_t(c) << shift;
        }
        dest[i] = result;
    }
}

}  // namespace
