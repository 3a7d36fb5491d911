// png/png_write.h — the PNG writer of the tools, tests and fuzzers (library
// isoblocks_png_write; the game and the decoder never link it).
//
// Three levels, each built on the one below:
//  - pictures: a 32-bit image or the screen as an 8-bit RGB or RGBA file,
//    without interlacing or filters (the replay's pictures, difference
//    images, test sheets);
//  - images from samples: any colour type and bit depth, each row filtered
//    with a chosen filter type, stored plain or Adam7-interlaced (the
//    decoder's round-trip tests, the PNG fuzzer);
//  - files piece by piece: chunks with correct CRCs, zlib streams, the
//    signature, in any order (the crafted files of the decoder tests).
// It writes what it is told: a file built piece by piece may be broken on
// purpose. It shares no code with the decoder, so the decoder's tests check
// it against an independent encoder.
//
// Failure rule: encoders return empty bytes for what they cannot encode (a
// null or empty image, rows shorter than the width, a failed compression);
// WritePng* return a PngWriteStatus: 0 on success, else the reason, with no
// file left behind: a null or non-32-bit image, no open screen, a failed
// compression or a file that cannot be written.
//
// Depends on: zlib (compress2, crc32), gfx/image.h, gfx/platform/platform.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/image.h"

using PngBytes = std::vector<uint8_t>;

// --- files piece by piece ----------------------------------------------------

// The 8 bytes every PNG file starts with.
extern const PngBytes PngSignature;

// Appends `value` as 4 bytes, most significant first.
void PutBig32(PngBytes& out, uint32_t value);

// The CRC-32 of PNG chunks over `length` bytes (a chunk's type and data).
uint32_t PngCrc(const uint8_t* bytes, size_t length);

// One chunk: length, the 4 letters of `type`, data and the CRC over type and data.
PngBytes ChunkBytes(const std::string& type, const PngBytes& data);

// IHDR data: size, bit depth, colour type, deflate, filter set 0, interlace.
PngBytes IhdrData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                  uint8_t interlace = 0);

// `raw` as one zlib stream at compression level 0..9; empty when it fails.
PngBytes DeflateBytes(const PngBytes& raw, int level = 9);

// The signature followed by the given chunks in order.
PngBytes PngFileBytes(const std::vector<PngBytes>& chunks);

// The usual layout: IHDR, the extra chunks (PLTE, tRNS, ...), the scanlines
// compressed at `level` as one IDAT, IEND.
PngBytes SimplePng(const PngBytes& ihdr, const PngBytes& scanlines,
                   const std::vector<PngBytes>& extra = {}, int level = 9);

// --- images from samples -------------------------------------------------------

// Samples per pixel of a colour type (0 grey, 2 RGB, 3 palette, 4 grey and
// alpha, 6 RGBA).
int ChannelsOf(int colourType);

// An image as plain samples: samples[(y * width + x) * channels + c], each
// below 2^depth.
struct SampleImage {
    uint32_t width, height;
    int depth, colourType;
    std::vector<uint16_t> samples;
};

// Paeth's predictor as the format defines it, written independently of the
// decoder's.
uint8_t PaethReference(int left, int up, int upperLeft);

// Packs the pixels (x0 + k * dx, y) of one row of a pass into bytes.
PngBytes PackRow(const SampleImage& image, uint32_t y, uint32_t x0, uint32_t dx);

// Filters one packed row with filter type 0..4 against the previous row of
// its pass (empty for a pass's first row), `unit` bytes per complete pixel;
// the result starts with the filter-type byte.
PngBytes FilterRow(int type, const PngBytes& row, const PngBytes& previous, size_t unit);

// Filter type that tells Scanlines to choose per row, as common encoders do:
// the type whose filtered bytes have the smallest sum of absolute (signed)
// values, the lowest such type on a tie.
constexpr int AdaptiveFilter = -1;

// The filtered scanlines of the image, plain or Adam7-interlaced; row r of
// the whole sequence (counting every pass's rows) uses filter type
// filterOf(r), 0..4 or AdaptiveFilter.
PngBytes Scanlines(const SampleImage& image, bool interlaced,
                   const std::function<int(int)>& filterOf);

// Bytes of the scanlines (filter-type bytes included) that an image of this
// header holds; 0 when it has no pixels.
size_t ScanlineBytes(uint32_t width, uint32_t height, int depth, int colourType, bool interlaced);

// --- pictures ---------------------------------------------------------------------

// The PNG file bytes of width x height 0xAARRGGBB pixels, rows `pitchPixels`
// apart, as 8-bit RGB (the alpha byte dropped: nothing shows the screen's
// alpha, and pictures of the screen are what this is for) or as 8-bit RGBA.
PngBytes EncodePngRgb(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels);
PngBytes EncodePngRgba(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels);

// Why a picture was not written; 0 is success, as callers test it.
enum PngWriteStatus : int {
    PngWritten = 0,
    PngWriteNo32BitImage,  // WritePngImage: a null image or one that is not 32-bit
    PngWriteNoScreen,      // WritePngScreen: no screen is open
    PngWriteEncodeFailed,  // the pixels could not be encoded (too large, compression failed)
    PngWriteFileFailed,    // the file could not be opened, written or closed
};

// Writes a 32-bit image as an 8-bit RGB PNG file.
PngWriteStatus WritePngImage(const std::string& path, const ImageBuffer* image);

// Writes the ScreenPage as an 8-bit RGB PNG file, read under the screen lock.
PngWriteStatus WritePngScreen(const std::string& path);
