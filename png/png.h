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
// Limits: sizes are computed in 64 bits before anything is allocated. A file
// longer than 2^32 - 1 bytes, a result block (rows times pitch) above 1 GiB,
// decompressed data above 2^32 - 1 bytes, or a header that claims more data
// than its compressed stream could ever inflate to (deflate expands at most
// 1032 : 1) gives null, so a lying header never causes a giant allocation.
//
// Speed: the whole file is held in memory and inflated by one uncompress call;
// rows are unfiltered in place and converted by loops chosen once per decode
// (SSE2, or AVX2 when the processor has it, for 8-bit RGB and RGBA rows).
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
