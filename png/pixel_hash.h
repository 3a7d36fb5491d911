// png/pixel_hash.h — the fingerprint of a decoded image used by png-dump and
// the conformance tests: FNV-1a 64 over every pixel word taken as its 4
// little-endian bytes, rows from the top, row padding left out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gfx/image.h"

inline uint64_t HashImagePixels(const ImageBuffer* image) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a 64 offset basis
    for (uint32_t y = 0; y < image->height; ++y) {
        const uint32_t* row = ImageRow32(image, int(y));
        for (uint32_t x = 0; x < image->width; ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                hash ^= (row[x] >> shift) & 0xFFu;
                hash *= 0x100000001b3ull;  // FNV-1a 64 prime
            }
        }
    }
    return hash;
}

// "W H HASH" with the hash as 16 lowercase hex digits, or "null".
inline std::string DescribeDecodedImage(const ImageBuffer* image) {
    if (!image) return "null";
    char text[64];
    std::snprintf(text, sizeof(text), "%u %u %016llx", image->width, image->height,
                  static_cast<unsigned long long>(HashImagePixels(image)));
    return text;
}
