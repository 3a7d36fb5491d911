// png/png_write.h — a small PNG writer for tools and tests.
//
// Writes a 32-bit ImageBuffer (or the screen) as an 8-bit RGB PNG, without
// interlacing or filters, compressed in one call to zlib. The alpha byte is
// dropped: nothing shows the screen's alpha, and pictures of the screen are
// what this is for. The game itself writes no files.
//
// Failure rule: 0 on success; non-zero, with no file left behind, for a null
// or non-32-bit image, a failed compression or a file that cannot be written.
//
// Depends on: zlib (compress2, crc32), gfx/image.h, gfx/platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"

// The PNG file bytes of width x height 0xAARRGGBB pixels, rows `pitchPixels`
// apart; empty on failure.
std::vector<uint8_t> EncodePngRgb(const uint32_t* pixels, int32_t width, int32_t height,
                                  int32_t pitchPixels);

// Writes a 32-bit image as a PNG file.
int WritePngImage(const std::string& path, const ImageBuffer* image);

// Writes the ScreenPage as a PNG file, read under the screen lock.
int WritePngScreen(const std::string& path);
