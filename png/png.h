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
// Speed: the whole file is held in memory and inflated by one call into a
// block sized from the header; each row is unfiltered in a small row buffer
// and converted by loops chosen once per decode (SSE2, or AVX2 when the
// processor has it).
//
// Depends on: libdeflate (zlib decompression, CRC-32), or zlib (uncompress,
// crc32) when the build sets ISOBLOCKS_INFLATE=zlib; gfx/image.h.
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

// Why a decode gave null, for tools and tests; the two calls above give only
// the image. PngStatusName gives the reason as a short lower-case word
// ("crc-mismatch").
enum PngStatus : int {
    PngOk = 0,
    PngUnreadable,            // missing, unreadable or empty file, or a short read
    PngTooShort,              // null bytes or fewer than 49
    PngBadSignature,          // the first 8 bytes are not the PNG signature
    PngTruncatedChunk,        // a chunk runs past the end of the file
    PngCrcMismatch,           // a chunk's stored CRC differs from its computed one
    PngTooFewChunks,          // fewer than 3 chunks
    PngMissingIhdr,           // the first chunk is not IHDR
    PngMissingIdat,           // no IDAT chunk, or only empty ones
    PngMissingIend,           // the last chunk is not IEND
    PngBadHeaderLength,       // IHDR is not 13 bytes long
    PngZeroWidth,             // IHDR's width is 0
    PngZeroHeight,            // IHDR's height is 0
    PngBadCompressionMethod,  // IHDR's compression method is not 0
    PngBadFilterMethod,       // IHDR's filter method is not 0
    PngBadInterlaceMethod,    // IHDR's interlace method is neither 0 nor 1
    PngBadColourType,         // IHDR's colour type is none of 0, 2, 3, 4, 6
    PngBadBitDepth,           // IHDR's bit depth does not fit its colour type
    PngBadPalette,            // palette image without PLTE, or PLTE above 256 entries
    PngBadTransparency,       // tRNS of the wrong length or in an image with alpha
    PngTooLarge,              // the result or the inflated data exceeds the limits
    PngInflateFailed,         // the image data is not a valid zlib stream
    PngWrongDataSize,         // the image data inflates to other than the expected size
    PngBadFilterType,         // a row's filter type above 4
    PngOutOfMemory,           // an allocation failed
};

const char* PngStatusName(PngStatus status);

// DecodePngMemory and LoadPngImage with the reason: *result is the image (PngOk)
// or null (any other status).
PngStatus DecodePngWithStatus(const uint8_t* bytes, size_t length, ImageBuffer** result);
PngStatus LoadPngWithStatus(const std::string& path, ImageBuffer** result);
