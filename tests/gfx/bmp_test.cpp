// BMP index loading: row padding, 1-, 4- and 8-bit rows, bottom-up placement,
// clipping to the target and the failure statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/bmp.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// A BMP of the given depth whose stored rows are given bottom row first,
// each already padded as the file stores it, with `paletteEntries` entries.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitsPerPixel,
              const std::vector<Bytes>& storedRows, uint32_t paletteEntries = 2) {
    Bytes out(54 + paletteEntries * 4, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 10, uint32_t(54 + paletteEntries * 4));
    Put32(out, 14, 40);
    Put32(out, 18, uint32_t(width));
    Put32(out, 22, uint32_t(height));
    out[26] = 1;
    out[28] = uint8_t(bitsPerPixel);
    out[29] = uint8_t(bitsPerPixel >> 8);
    for (uint32_t i = 0; i < paletteEntries * 4; ++i)
        out[54 + i] = uint8_t(0xA0 + i);  // colours play no part
    for (const Bytes& row : storedRows) out.insert(out.end(), row.begin(), row.end());
    Put32(out, 2, uint32_t(out.size()));
    return out;
}

// An 8-bit target as the system makes it: every pixel 255.
ImageBuffer* MakeTarget(uint32_t width, uint32_t height) {
    const uint32_t pitch = (width + 15) / 16 * 16;
    ImageBuffer* image = AllocateImageBlock(width, height, 1, pitch);
    std::memset(ImagePixels(image), 0xFF, size_t(pitch) * height);
    return image;
}

std::vector<Bytes> Pixels(const ImageBuffer* image) {
    std::vector<Bytes> rows;
    for (uint32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = ImageRow(image, int(y));
        rows.emplace_back(row, row + image->width);
    }
    return rows;
}

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::string path = std::string(ISOBLOCKS_BINARY_DIR) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// 3 x 2, 8-bit: 4 bytes per stored row, the fourth a fill byte.
const Bytes ThreeWide = MakeBmp(3, 2, 8, {{1, 2, 3, 0xEE}, {4, 5, 6, 0xEE}});

TEST(BmpLoad, EightBitRowsSkipFillAndLandBottomUp) {
    ImageBuffer* target = MakeTarget(3, 2);
    const std::string path = WriteTemp("bmp-three-wide.bmp", ThreeWide);
    EXPECT_EQ(LoadBmpInto(path, target), 0);
    // The first stored row is the bottom row of the picture.
    EXPECT_EQ(Pixels(target), (std::vector<Bytes>{{4, 5, 6}, {1, 2, 3}}));
    // The target's row padding is not written.
    EXPECT_EQ(ImageRow(target, 0)[3], 0xFF);
    DestroyImage(target);
}

TEST(BmpLoad, OneAndFourBitRowsUnpackHighBitsFirst) {
    // 10 x 1 at 1 bit: bits 1011001110, then fill to 4 bytes.
    const Bytes oneBit = MakeBmp(10, 1, 1, {{0b10110011, 0b10000000, 0xFF, 0xFF}});
    ImageBuffer* target = MakeTarget(10, 1);
    EXPECT_EQ(LoadBmpFromMemory(oneBit.data(), oneBit.size(), target), 0);
    EXPECT_EQ(Pixels(target), (std::vector<Bytes>{{1, 0, 1, 1, 0, 0, 1, 1, 1, 0}}));
    DestroyImage(target);

    // 3 x 2 at 4 bits: nibbles 0xA 0x1 0xF (bottom), 0x2 0x3 0x4 (top).
    const Bytes fourBit = MakeBmp(3, 2, 4, {{0xA1, 0xF9, 0, 0}, {0x23, 0x49, 0, 0}}, 16);
    target = MakeTarget(3, 2);
    EXPECT_EQ(LoadBmpFromMemory(fourBit.data(), fourBit.size(), target), 0);
    EXPECT_EQ(Pixels(target), (std::vector<Bytes>{{2, 3, 4}, {0xA, 1, 0xF}}));
    DestroyImage(target);
}

TEST(BmpLoad, LargerFileGivesItsTopLeftPart) {
    // 5 x 3 file, rows top to bottom 10.., 20.., 30..; the 2 x 2 target gets
    // the top-left corner.
    const Bytes file = MakeBmp(5, 3, 8,
                               {{30, 31, 32, 33, 34, 0, 0, 0},
                                {20, 21, 22, 23, 24, 0, 0, 0},
                                {10, 11, 12, 13, 14, 0, 0, 0}});
    ImageBuffer* target = MakeTarget(2, 2);
    EXPECT_EQ(LoadBmpFromMemory(file.data(), file.size(), target), 0);
    EXPECT_EQ(Pixels(target), (std::vector<Bytes>{{10, 11}, {20, 21}}));
    DestroyImage(target);
}

TEST(BmpLoad, SmallerFileLeavesTheRestAt255) {
    ImageBuffer* target = MakeTarget(4, 3);
    EXPECT_EQ(LoadBmpFromMemory(ThreeWide.data(), ThreeWide.size(), target), 0);
    EXPECT_EQ(Pixels(target),
              (std::vector<Bytes>{{4, 5, 6, 255}, {1, 2, 3, 255}, {255, 255, 255, 255}}));
    DestroyImage(target);
}

TEST(BmpLoad, FailuresAndWhatTheyLeave) {
    const std::vector<Bytes> all255 = {{255, 255, 255}, {255, 255, 255}};
    struct Case {
        const char* name;
        Bytes file;
        int status;
        std::vector<Bytes> left;  // target afterwards
    };
    Bytes badMagic = ThreeWide;
    badMagic[1] = 'N';
    Bytes badInfoSize = ThreeWide;
    badInfoSize[14] = 12;
    Bytes compressed = ThreeWide;
    compressed[30] = 1;
    Bytes topDown = ThreeWide;
    Put32(topDown, 22, uint32_t(-2));
    Bytes shortPalette = ThreeWide;
    Put32(shortPalette, 10, 54 + 4 * 1000);
    Bytes truncatedTopRow = ThreeWide;
    truncatedTopRow.resize(truncatedTopRow.size() - 1);
    const Case cases[] = {
        {"wrong magic", badMagic, BmpBadHeader, all255},
        {"information header not 40 bytes", badInfoSize, BmpBadHeader, all255},
        {"shorter than the headers", Bytes(ThreeWide.begin(), ThreeWide.begin() + 40), BmpBadHeader,
         all255},
        {"16-bit", MakeBmp(3, 2, 16, {Bytes(8, 7), Bytes(8, 7)}), BmpUnsupportedDepth, all255},
        {"15-bit", MakeBmp(3, 2, 15, {Bytes(8, 7), Bytes(8, 7)}), BmpUnsupportedDepth, all255},
        {"24-bit", MakeBmp(3, 2, 24, {Bytes(12, 7), Bytes(12, 7)}), BmpUnsupportedDepth, all255},
        {"32-bit", MakeBmp(3, 2, 32, {Bytes(12, 7), Bytes(12, 7)}), BmpUnsupportedDepth, all255},
        {"compressed", compressed, BmpCompressed, all255},
        {"top-down", topDown, BmpNegativeSize, all255},
        {"palette past the end", shortPalette, BmpTruncated, all255},
        // The bottom row was read and written before the top row ran short.
        {"last row cut short", truncatedTopRow, BmpTruncated, {{255, 255, 255}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        ImageBuffer* target = MakeTarget(3, 2);
        EXPECT_EQ(LoadBmpFromMemory(c.file.data(), c.file.size(), target), c.status) << c.name;
        EXPECT_EQ(Pixels(target), c.left) << c.name;
        DestroyImage(target);
    }
}

TEST(BmpLoad, MissingFileAndWrongTargetsFail) {
    ImageBuffer* target = MakeTarget(3, 2);
    EXPECT_EQ(LoadBmpInto(std::string(ISOBLOCKS_BINARY_DIR) + "/no-such.bmp", target), BmpNoFile);
    EXPECT_EQ(LoadBmpInto(ISOBLOCKS_BINARY_DIR, target), BmpNoFile);  // a directory
    EXPECT_EQ(Pixels(target), (std::vector<Bytes>{{255, 255, 255}, {255, 255, 255}}));
    DestroyImage(target);

    EXPECT_EQ(LoadBmpFromMemory(ThreeWide.data(), ThreeWide.size(), nullptr), BmpTargetNot8Bit);
    ImageBuffer* wide = AllocateImageBlock(3, 2, 4, 16);
    EXPECT_EQ(LoadBmpFromMemory(ThreeWide.data(), ThreeWide.size(), wide), BmpTargetNot8Bit);
    DestroyImage(wide);
}

TEST(BmpLoad, HugeClaimedSizeOnATinyFileFailsQuickly) {
    // 2^31 - 1 rows of 1 pixel: reading past them must not walk row by row.
    const Bytes file = MakeBmp(1, 0x7FFFFFFF, 8, {{9, 0, 0, 0}});
    ImageBuffer* target = MakeTarget(1, 1);
    EXPECT_EQ(LoadBmpFromMemory(file.data(), file.size(), target), BmpTruncated);
    DestroyImage(target);
    // Zero width: rows of 0 bytes, nothing to copy, success.
    const Bytes empty = MakeBmp(0, 0x7FFFFFFF, 8, {});
    target = MakeTarget(1, 1);
    EXPECT_EQ(LoadBmpFromMemory(empty.data(), empty.size(), target), 0);
    EXPECT_EQ(ImageRow(target, 0)[0], 255);
    DestroyImage(target);
}

}  // namespace
