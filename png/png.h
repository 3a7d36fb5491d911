// png/png.h — the PNG decoder.
//
// Decodes every colour type, bit depth and interlace method of the PNG
// standard into a new 32-bit image of 0xAARRGGBB pixels whose pitch is the
// width times 4 rounded up to 32 bytes (padding zeroed). Palette and
// colour-key transparency set alpha; no other ancillary information is applied,
// but every chunk's CRC is checked.
//
// Failure rule: every failure gives null and prints nothing; nothing is leaked.
// The caller owns the result and releases it with DestroyImage.
//
// Depends on: zlib (uncompress, crc32), gfx/image.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/image.h"

// Reads the whole file and decodes it; null when the file is missing, empty,
// unreadable or not a valid PNG.
ImageBuffer* LoadPngImage(const std::string& path);

// Decodes a PNG held in memory; null for null bytes, fewer than 49 bytes, or
// any fault in the file.
ImageBuffer* DecodePngMemory(const uint8_t* bytes, size_t length);
