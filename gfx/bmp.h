// gfx/bmp.h — loading 8-bit palette BMP files into index images.
//
// Reads an uncompressed 1-, 4- or 8-bit BMP file (bottom-up rows) into an
// existing 8-bit image so that ReadPixel gives each pixel's palette index. The
// palette's colours play no part. Pixels the file does not supply keep their
// value.
#pragma once

#include <string>

#include "gfx/image.h"

// 0 on success, non-zero on failure (missing file, bad header, unsupported
// depth, short read); rows already written stay written.
int LoadBmpInto(const std::string& path, ImageBuffer* target);
