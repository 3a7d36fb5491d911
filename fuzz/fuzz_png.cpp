// fuzz/fuzz_png.cpp — libFuzzer target for the PNG decoder.
//
// Each input is decoded three ways, so mutations reach past the CRC checks and
// the zlib stream into the filters and conversions:
//   1. as it stands;
//   2. with every chunk's CRC recomputed (a copy of the input);
//   3. as a recipe: the first bytes choose a small header (and palette and
//      transparency), the rest is compressed as the scanline data, cut or
//      padded to the size the header expects.
// Any decoded image must keep the layout invariants (pitch a multiple of 32
// covering the row, zero padding); a breach traps.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "png/png.h"

namespace {

void CheckImage(const ImageBuffer* image) {
    if (!image) return;
    if (image->type != 7 || image->bytesPerPixel != 4 || image->pitch % 32 != 0 ||
        image->pitch < uint64_t(image->width) * 4 || image->width == 0 || image->height == 0) {
        __builtin_trap();
    }
    for (uint32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = ImageRow(image, int(y));
        for (uint32_t i = image->width * 4; i < image->pitch; ++i) {
            if (row[i] != 0) __builtin_trap();
        }
    }
}

void DecodeAndCheck(const uint8_t* data, size_t size) {
    ImageBuffer* image = DecodePngMemory(data, size);
    CheckImage(image);
    DestroyImage(image);
}

void PutBig32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A copy of the input with each complete chunk's CRC made correct.
void DecodeWithRepairedCrcs(const uint8_t* data, size_t size) {
    if (size < 8) return;
    std::vector<uint8_t> copy(data, data + size);
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = (uint32_t(copy[at]) << 24) | (uint32_t(copy[at + 1]) << 16) |
                                (uint32_t(copy[at + 2]) << 8) | copy[at + 3];
        if (length > size - at - 12) break;
        const uLong crc = crc32(0, copy.data() + at + 4, uInt(length) + 4);
        PutBig32(copy.data() + at + 8 + length, uint32_t(crc));
        at += size_t(length) + 12;
    }
    DecodeAndCheck(copy.data(), copy.size());
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t length) {
    const size_t at = out.size();
    out.resize(at + 12 + length);
    PutBig32(&out[at], uint32_t(length));
    std::memcpy(&out[at + 4], type, 4);
    if (length) std::memcpy(&out[at + 8], data, length);
    PutBig32(&out[at + 8 + length], uint32_t(crc32(0, &out[at + 4], uInt(length + 4))));
}

// Recipe bytes: width-1, height-1 (each below 64), format, interlace, tRNS length.
void DecodeRecipe(const uint8_t* data, size_t size) {
    if (size < 5) return;
    static const uint8_t formats[15][2] = {{0, 1}, {0, 2},  {0, 4},  {0, 8}, {0, 16},
                                           {2, 8}, {2, 16}, {3, 1},  {3, 2}, {3, 4},
                                           {3, 8}, {4, 8},  {4, 16}, {6, 8}, {6, 16}};
    const uint32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    const uint8_t colourType = formats[data[2] % 15][0], depth = formats[data[2] % 15][1];
    const bool interlaced = data[3] & 1;
    const size_t trnsLength = data[4];
    data += 5;
    size -= 5;

    // Expected size of the scanline data, as the format defines it.
    static const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                         {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    size_t expected = 0;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const uint32_t r0 = interlaced ? adam7[p][0] : 0, c0 = interlaced ? adam7[p][1] : 0;
        const uint32_t dr = interlaced ? adam7[p][2] : 1, dc = interlaced ? adam7[p][3] : 1;
        if (width <= c0) continue;
        const size_t columns = (width + dc - c0 - 1) / dc, rows = (height + dr - r0 - 1) / dr;
        expected += rows * (((columns * depth + 7) / 8) * channels + 1);
    }
    std::vector<uint8_t> raw(data, data + (size < expected ? size : expected));
    raw.resize(expected, 0);

    std::vector<uint8_t> file = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t ihdr[13];
    PutBig32(ihdr, width);
    PutBig32(ihdr + 4, height);
    ihdr[8] = depth;
    ihdr[9] = colourType;
    ihdr[10] = ihdr[11] = 0;
    ihdr[12] = interlaced ? 1 : 0;
    AppendChunk(file, "IHDR", ihdr, 13);
    uint8_t table[768];
    for (int i = 0; i < 768; ++i) table[i] = uint8_t(i * 7);
    if (colourType == 3) AppendChunk(file, "PLTE", table, 3 * (1 + trnsLength % 256));
    if (trnsLength > 0 && (colourType == 0 || colourType == 2 || colourType == 3)) {
        const size_t length = colourType == 0 ? 2 : colourType == 2 ? 6 : trnsLength;
        AppendChunk(file, "tRNS", table, length);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 1) != Z_OK) return;
    AppendChunk(file, "IDAT", packed.data(), packedSize);
    AppendChunk(file, "IEND", nullptr, 0);
    DecodeAndCheck(file.data(), file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeAndCheck(data, size);
    DecodeWithRepairedCrcs(data, size);
    DecodeRecipe(data, size);
    return 0;
}
