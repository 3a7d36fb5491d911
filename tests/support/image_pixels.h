// Every pixel of a 32-bit image, row by row and without the rows' padding:
// for tests that compare images, or an image with the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/image.h"

inline std::vector<uint32_t> PixelsOf(const ImageBuffer* image) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(image->width) * image->height);
    for (uint32_t y = 0; y < image->height; ++y)
        pixels.insert(pixels.end(), ImageRow32(image, int32_t(y)),
                      ImageRow32(image, int32_t(y)) + image->width);
    return pixels;
}
