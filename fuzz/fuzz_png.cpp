// fuzz/fuzz_png.cpp — libFuzzer target for the PNG decoder.
//
// Each input is decoded three ways, so mutations reach past the CRC checks and
// the zlib stream into the filters and conversions:
//   1. as it stands;
//   2. with every chunk's CRC recomputed (a copy of the input);
//   3. as a recipe: the first bytes choose a small header (and palette and
//      transparency), the rest is compressed as the scanline data, cut or
//      padded to the size the header expects, written by the PNG writer.
// Any decoded image must keep the layout invariants (pitch a multiple of 32
// covering the row, zero padding); a breach traps.
#include <cstdint>
#include <vector>

#include "png/png.h"
#include "png/png_write.h"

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

void StoreBig32(uint8_t* p, uint32_t v) {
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
        StoreBig32(copy.data() + at + 8 + length, PngCrc(copy.data() + at + 4, size_t(length) + 4));
        at += size_t(length) + 12;
    }
    DecodeAndCheck(copy.data(), copy.size());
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

    // The scanline data, cut or padded with zeros to the size the header expects.
    const size_t expected = ScanlineBytes(width, height, depth, colourType, interlaced);
    PngBytes raw(data, data + (size < expected ? size : expected));
    raw.resize(expected, 0);

    PngBytes table(768);
    for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7);
    std::vector<PngBytes> extra;
    if (colourType == 3) {
        extra.push_back(ChunkBytes(
            "PLTE", PngBytes(table.begin(), table.begin() + 3 * (1 + trnsLength % 256))));
    }
    if (trnsLength > 0 && (colourType == 0 || colourType == 2 || colourType == 3)) {
        const size_t length = colourType == 0 ? 2 : colourType == 2 ? 6 : trnsLength;
        extra.push_back(ChunkBytes("tRNS", PngBytes(table.begin(), table.begin() + length)));
    }
    const PngBytes file =
        SimplePng(IhdrData(width, height, depth, colourType, interlaced ? 1 : 0), raw, extra, 1);
    DecodeAndCheck(file.data(), file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeAndCheck(data, size);
    DecodeWithRepairedCrcs(data, size);
    DecodeRecipe(data, size);
    return 0;
}
