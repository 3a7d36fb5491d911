// gfx/bmp.h — loading 8-bit palette BMP files into index images.
//
// Reads an uncompressed 1-, 4- or 8-bit BMP file (14-byte file header, 40-byte
// information header, bottom-up rows) into an existing 8-bit image so that
// ReadPixel gives each pixel's palette index. The palette's colours play no
// part. Only the top-left part that fits both the file and the target is
// written; pixels the file does not supply keep their value.
//
// Failure rule: a BmpStatus naming the fault (0 is success). Rows written before a short read stay
// written; a file of another depth, a compressed or top-down file, or a
// target that is not 8-bit fails with nothing written. Nothing is printed.
//
// Depends on: gfx/image.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/image.h"

// Status codes of the loaders (0 is success).
enum BmpStatus : int {
    BmpLoaded = 0,
    BmpNoFile = 1,            // the file cannot be opened or read
    BmpBadHeader = 2,         // not "BM", information header not 40 bytes, or shorter than 54 bytes
    BmpTruncated = 4,         // the palette or a row runs past the end of the file
    BmpUnsupportedDepth = 5,  // a depth other than 1, 4 or 8 bits a pixel
    BmpCompressed = 6,        // a compressed file
    BmpNegativeSize = 7,      // a negative width, or a negative height (a top-down file)
    BmpTargetNot8Bit = 8,     // a null target or one that is not 8-bit
};

// BmpLoaded on success, else the fault (missing file, bad header, unsupported
// depth, short read); rows already written stay written. Called by the depth
// bitmap readers of the sprite engine.
BmpStatus LoadBmpInto(const std::string& path, ImageBuffer* target);

// The same from a file held in memory; LoadBmpInto reads the file and calls it.
BmpStatus LoadBmpFromMemory(const uint8_t* bytes, size_t length, ImageBuffer* target);
