// Crafted files: the structural rules, the failure list and the conversion
// edge cases of the decoder, each shown by a small file built in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "png/png.h"
#include "png_writer.h"

namespace {

ImageBuffer* Decode(const Bytes& file) {
    return DecodePngMemory(file.data(), file.size());
}

uint32_t PixelAt(const ImageBuffer* image, uint32_t x, uint32_t y) {
    return ImageRow32(image, int(y))[x];
}

// A 2 x 2 RGB image with four distinct pixels, no filtering.
const Bytes SmallRgbRows = {0, 10, 20, 30, 40, 50, 60, /**/ 0, 70, 80, 90, 100, 110, 120};
Bytes SmallRgbIhdr() {
    return IhdrData(2, 2, 8, 2);
}
Bytes SmallRgb() {
    return SimplePng(SmallRgbIhdr(), SmallRgbRows);
}

void ExpectSmallRgb(const ImageBuffer* image) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 7u);
    EXPECT_EQ(image->bytesPerPixel, 4u);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->pitch, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFF28323Cu);
    EXPECT_EQ(PixelAt(image, 0, 1), 0xFF46505Au);
    EXPECT_EQ(PixelAt(image, 1, 1), 0xFF646E78u);
}

TEST(PngStructure, BaselineFileDecodes) {
    ImageBuffer* image = Decode(SmallRgb());
    ExpectSmallRgb(image);
    DestroyImage(image);
}

TEST(PngStructure, IdatSplitByAnotherChunkIsJoined) {
    const Bytes stream = Deflate(SmallRgbRows);
    const size_t half = stream.size() / 2;
    const Bytes file = PngFile(
        {Chunk("IHDR", SmallRgbIhdr()), Chunk("IDAT", Bytes(stream.begin(), stream.begin() + half)),
         Chunk("tEXt", {'a', 0, 'b'}), Chunk("IDAT", Bytes(stream.begin() + half, stream.end())),
         Chunk("IEND", {})});
    ImageBuffer* image = Decode(file);
    ExpectSmallRgb(image);
    DestroyImage(image);
}

TEST(PngStructure, UnknownChunksAndTheirCrcs) {
    // An unknown critical chunk with a good CRC is ignored...
    const Bytes withUnknown = PngFile({Chunk("IHDR", SmallRgbIhdr()), Chunk("zZZZ", {1, 2, 3}),
                                       Chunk("IDAT", Deflate(SmallRgbRows)), Chunk("IEND", {})});
    ImageBuffer* image = Decode(withUnknown);
    ExpectSmallRgb(image);
    DestroyImage(image);
    // ...but a CRC error in any chunk, even a text chunk, fails the file.
    Bytes badText = PngFile({Chunk("IHDR", SmallRgbIhdr()), Chunk("tEXt", {'k', 0, 'v'}),
                             Chunk("IDAT", Deflate(SmallRgbRows)), Chunk("IEND", {})});
    badText[8 + 25 + 8] ^= 1;  // first data byte of tEXt
    EXPECT_EQ(Decode(badText), nullptr);
    EXPECT_EQ(DecodePngWithStatus(badText.data(), badText.size(), &image), PngCrcMismatch);
}

TEST(PngStructure, MissingOrShortInputGivesNull) {
    const Bytes file = SmallRgb();
    EXPECT_EQ(DecodePngMemory(nullptr, file.size()), nullptr);
    EXPECT_EQ(DecodePngMemory(file.data(), 0), nullptr);
    EXPECT_EQ(DecodePngMemory(file.data(), 48), nullptr);
    ImageBuffer* image = nullptr;
    EXPECT_EQ(DecodePngWithStatus(nullptr, file.size(), &image), PngTooShort);
    EXPECT_EQ(DecodePngWithStatus(file.data(), 48, &image), PngTooShort);
    EXPECT_EQ(DecodePngWithStatus(file.data(), file.size(), &image), PngOk);
    ExpectSmallRgb(image);
    DestroyImage(image);
}

// Each row of the failure list, as a change to the small valid file.
struct FailureCase {
    const char* name;
    PngStatus reason;
    std::function<Bytes()> build;
};

Bytes WithIhdr(const Bytes& ihdr, const Bytes& rows = SmallRgbRows) {
    return SimplePng(ihdr, rows);
}

const std::vector<FailureCase> FailureCases = {
    {"trailing byte after IEND", PngTruncatedChunk,
     [] {
         Bytes f = SmallRgb();
         f.push_back(0);
         return f;
     }},
    {"wrong signature", PngBadSignature,
     [] {
         Bytes f = SmallRgb();
         f[1] = 'Q';
         return f;
     }},
    {"truncated last chunk", PngTruncatedChunk,
     [] {
         Bytes f = SmallRgb();
         f.pop_back();
         return f;
     }},
    {"chunk length beyond the file", PngTruncatedChunk,
     [] {
         Bytes f = SmallRgb();
         f[8] = 0xFF;  // IHDR length 0xFF00000D
         return f;
     }},
    {"CRC error in IEND", PngCrcMismatch,
     [] {
         Bytes f = SmallRgb();
         f.back() ^= 0x80;
         return f;
     }},
    {"fewer than 3 chunks", PngTooFewChunks,
     [] {
         return PngFile({Chunk("IHDR", SmallRgbIhdr()), Chunk("IEND", Bytes(40, 0))});
     }},
    {"last chunk not IEND", PngMissingIend,
     [] {
         return PngFile({Chunk("IHDR", SmallRgbIhdr()), Chunk("IDAT", Deflate(SmallRgbRows)),
                         Chunk("IEND", {}), Chunk("tEXt", {'a', 0})});
     }},
    {"IHDR not first", PngMissingIhdr,
     [] {
         return PngFile({Chunk("tEXt", {'a', 0}), Chunk("IHDR", SmallRgbIhdr()),
                         Chunk("IDAT", Deflate(SmallRgbRows)), Chunk("IEND", {})});
     }},
    {"IHDR missing", PngMissingIhdr,
     [] {
         return PngFile({Chunk("IDAT", Deflate(SmallRgbRows)), Chunk("tEXt", Bytes(20, 'x')),
                         Chunk("IEND", {})});
     }},
    {"IHDR 14 bytes", PngBadHeader,
     [] {
         Bytes ihdr = SmallRgbIhdr();
         ihdr.push_back(0);
         return WithIhdr(ihdr);
     }},
    {"width 0", PngBadHeader, [] { return WithIhdr(IhdrData(0, 2, 8, 2)); }},
    {"height 0", PngBadHeader, [] { return WithIhdr(IhdrData(2, 0, 8, 2)); }},
    {"colour type 1", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 8, 1)); }},
    {"colour type 5", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 8, 5)); }},
    {"colour type 7", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 8, 7)); }},
    {"RGB depth 4", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 4, 2)); }},
    {"palette depth 16", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 16, 3)); }},
    {"grey depth 3", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 3, 0)); }},
    {"grey-alpha depth 4", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 4, 4)); }},
    {"compression method 1", PngBadHeader,
     [] {
         Bytes ihdr = SmallRgbIhdr();
         ihdr[10] = 1;
         return WithIhdr(ihdr);
     }},
    {"filter method 1", PngBadHeader,
     [] {
         Bytes ihdr = SmallRgbIhdr();
         ihdr[11] = 1;
         return WithIhdr(ihdr);
     }},
    {"interlace method 2", PngBadHeader, [] { return WithIhdr(IhdrData(2, 2, 8, 2, 2)); }},
    {"no IDAT", PngMissingIdat,
     [] {
         return PngFile(
             {Chunk("IHDR", SmallRgbIhdr()), Chunk("tEXt", Bytes(30, 'x')), Chunk("IEND", {})});
     }},
    {"empty IDAT", PngMissingIdat,
     [] {
         return PngFile({Chunk("IHDR", SmallRgbIhdr()), Chunk("IDAT", {}),
                         Chunk("tEXt", Bytes(30, 'x')), Chunk("IEND", {})});
     }},
    {"IDAT not a zlib stream", PngInflateFailed,
     [] {
         return PngFile(
             {Chunk("IHDR", SmallRgbIhdr()), Chunk("IDAT", Bytes(20, 0x55)), Chunk("IEND", {})});
     }},
    {"IDAT stream cut short", PngInflateFailed,
     [] {
         Bytes stream = Deflate(SmallRgbRows);
         stream.resize(stream.size() - 5);
         return PngFile(
             {Chunk("IHDR", SmallRgbIhdr()), Chunk("IDAT", stream), Chunk("IEND", Bytes(8, 0))});
     }},
    {"stream one byte longer than expected", PngWrongDataSize,
     [] {
         Bytes rows = SmallRgbRows;
         rows.push_back(0);
         return WithIhdr(SmallRgbIhdr(), rows);
     }},
    {"stream one byte shorter than expected", PngWrongDataSize,
     [] {
         Bytes rows = SmallRgbRows;
         rows.pop_back();
         return WithIhdr(SmallRgbIhdr(), rows);
     }},
    {"stream 30% longer than expected (beyond the output block)", PngWrongDataSize,
     [] { return WithIhdr(IhdrData(2, 2, 8, 2), Bytes(SmallRgbRows.size() * 13 / 10 + 20, 0)); }},
    {"filter type 5", PngBadFilterType,
     [] {
         Bytes rows = SmallRgbRows;
         rows[7] = 5;
         return WithIhdr(SmallRgbIhdr(), rows);
     }},
    {"palette image without PLTE", PngBadPalette,
     [] {
         return WithIhdr(IhdrData(2, 2, 8, 3), {0, 0, 0, 0, 0, 0});
     }},
    {"PLTE of 257 entries", PngBadPalette,
     [] {
         return SimplePng(IhdrData(2, 2, 8, 3), {0, 0, 0, 0, 0, 0},
                          {Chunk("PLTE", Bytes(257 * 3, 9))});
     }},
    {"tRNS in an RGBA image", PngBadTransparency,
     [] {
         return SimplePng(IhdrData(1, 1, 8, 6), {0, 1, 2, 3, 4},
                          {Chunk("tRNS", {0, 0, 0, 0, 0, 0})});
     }},
    {"tRNS in a grey-alpha image", PngBadTransparency,
     [] {
         return SimplePng(IhdrData(1, 1, 8, 4), {0, 1, 2}, {Chunk("tRNS", {0, 0})});
     }},
    {"grey tRNS of 3 bytes", PngBadTransparency,
     [] {
         return SimplePng(IhdrData(1, 1, 8, 0), {0, 1}, {Chunk("tRNS", {0, 0, 0})});
     }},
    {"RGB tRNS of 4 bytes", PngBadTransparency,
     [] {
         return SimplePng(SmallRgbIhdr(), SmallRgbRows, {Chunk("tRNS", {0, 0, 0, 0})});
     }},
    {"palette tRNS of 257 entries", PngBadTransparency,
     [] {
         return SimplePng(IhdrData(2, 2, 8, 3), {0, 0, 0, 0, 0, 0},
                          {Chunk("PLTE", Bytes(6, 1)), Chunk("tRNS", Bytes(257, 0))});
     }},
    {"header claims more than a 16-byte stream can inflate to", PngWrongDataSize,
     [] { return WithIhdr(IhdrData(10000, 10000, 8, 2), Bytes(16, 0)); }},
    {"header claims 100000 x 100000 with a tiny stream", PngTooLarge,
     [] { return WithIhdr(IhdrData(100000, 100000, 8, 6), Bytes(16, 0)); }},
    {"header claims 2^31 x 2^31 at 16-bit RGBA", PngTooLarge,
     [] { return WithIhdr(IhdrData(0x80000000u, 0x80000000u, 16, 6), Bytes(16, 0)); }},
    {"header claims 0xFFFFFFFF x 1 (pitch does not fit 32 bits)", PngTooLarge,
     [] { return WithIhdr(IhdrData(0xFFFFFFFFu, 1, 1, 0, 1), Bytes(16, 0)); }},
};

TEST(PngFailures, EachFaultGivesNullAndNamesItsReason) {
    for (const FailureCase& c : FailureCases) {
        const Bytes file = c.build();
        ImageBuffer* image = Decode(file);
        EXPECT_EQ(image, nullptr) << c.name;
        DestroyImage(image);
        image = reinterpret_cast<ImageBuffer*>(1);  // must be set to null
        const PngStatus reason = DecodePngWithStatus(file.data(), file.size(), &image);
        EXPECT_STREQ(PngStatusName(reason), PngStatusName(c.reason)) << c.name;
        EXPECT_EQ(image, nullptr) << c.name;
    }
}

TEST(PngFailures, LoadingMissingOrEmptyFileGivesNull) {
    EXPECT_EQ(LoadPngImage(std::string(ISOBLOCKS_BINARY_DIR) + "/no-such-file.png"), nullptr);
    ImageBuffer* image = nullptr;
    EXPECT_EQ(LoadPngWithStatus(std::string(ISOBLOCKS_BINARY_DIR) + "/no-such-file.png", &image),
              PngUnreadable);
    const std::string empty = std::string(ISOBLOCKS_BINARY_DIR) + "/empty-test-file.png";
    std::FILE* file = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(LoadPngImage(empty), nullptr);
    EXPECT_EQ(LoadPngImage(ISOBLOCKS_BINARY_DIR), nullptr);  // a directory is not a file
}

TEST(PngLayout, PitchRoundsToThirtyTwoBytesWithZeroPadding) {
    // 10 white grey pixels per row: 40 bytes of pixels, 24 bytes of padding.
    Bytes rows;
    for (int y = 0; y < 3; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), 10, 0xFF);
    }
    ImageBuffer* image = Decode(SimplePng(IhdrData(10, 3, 8, 0), rows));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pitch, 64u);
    const uint32_t reserved[3] = {0, 0, 0};
    EXPECT_EQ(std::memcmp(image->reserved, reserved, sizeof(reserved)), 0);
    for (uint32_t y = 0; y < 3; ++y) {
        const uint8_t* row = ImageRow(image, int(y));
        for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(image, x, y), 0xFFFFFFFFu);
        for (int i = 40; i < 64; ++i)
            EXPECT_EQ(row[i], 0) << "padding byte " << i << " of row " << y;
    }
    DestroyImage(image);
}

TEST(PngLayout, OnePixelAdam7UsesPassOneOnly) {
    // Passes 2..7 start at a column or row beyond a 1 x 1 image and carry no bytes.
    ImageBuffer* image = Decode(SimplePng(IhdrData(1, 1, 8, 2, 1), {0, 1, 2, 3}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF010203u);
    DestroyImage(image);
    // One byte more (an empty second pass) no longer matches the expected size.
    EXPECT_EQ(Decode(SimplePng(IhdrData(1, 1, 8, 2, 1), {0, 1, 2, 3, 0})), nullptr);
}

TEST(PngConversion, TwoBitGreyLevels) {
    ImageBuffer* image = Decode(SimplePng(IhdrData(4, 1, 2, 0), {0, 0b00011011}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFF555555u);
    EXPECT_EQ(PixelAt(image, 2, 0), 0xFFAAAAAAu);
    EXPECT_EQ(PixelAt(image, 3, 0), 0xFFFFFFFFu);
    DestroyImage(image);
}

TEST(PngConversion, SixteenBitRgbKeepsHighBytesAndKeysCompareFullValues) {
    // Pixel 0 equals the key exactly; pixel 1 differs from it in one low byte.
    const Bytes rows = {0,         0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,
                        /**/ 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBD};
    const Bytes key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    ImageBuffer* image = Decode(SimplePng(IhdrData(2, 1, 16, 2), rows, {Chunk("tRNS", key)}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0012569Au);  // transparent keeps its colour
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFF12569Au);
    DestroyImage(image);
}

TEST(PngConversion, GreyKeyOfSixteenBitsAgainstEightBitSamples) {
    // Key 0x0007 matches sample 7; key 0x0107 matches nothing at depth 8.
    for (const auto& [key, alpha] :
         {std::pair{Bytes{0x00, 0x07}, 0u}, std::pair{Bytes{0x01, 0x07}, 0xFFu}}) {
        ImageBuffer* image = Decode(SimplePng(IhdrData(1, 1, 8, 0), {0, 7}, {Chunk("tRNS", key)}));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(PixelAt(image, 0, 0), (alpha << 24) | 0x070707u);
        DestroyImage(image);
    }
}

TEST(PngConversion, PaletteAlphaAndEntriesBeyondThePalette) {
    // 4 palette entries, tRNS for 3; index 5 lies beyond PLTE and reads black.
    const Bytes plte = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes trns = {0, 128, 200};
    ImageBuffer* image = Decode(SimplePng(IhdrData(5, 1, 8, 3), {0, 0, 1, 2, 3, 5},
                                          {Chunk("PLTE", plte), Chunk("tRNS", trns)}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x00010203u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x80040506u);
    EXPECT_EQ(PixelAt(image, 2, 0), 0xC8070809u);
    EXPECT_EQ(PixelAt(image, 3, 0), 0xFF0A0B0Cu);  // from 3 up: 255
    EXPECT_EQ(PixelAt(image, 4, 0), 0xFF000000u);  // beyond the entries PLTE gave
    DestroyImage(image);
    // tRNS may give alpha to indices beyond PLTE: their colour stays black.
    image = Decode(SimplePng(IhdrData(2, 1, 8, 3), {0, 0, 1},
                             {Chunk("PLTE", {1, 2, 3}), Chunk("tRNS", {10, 20})}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0A010203u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x14000000u);
    DestroyImage(image);
    // A PLTE length that is not a multiple of 3 drops the remainder.
    image = Decode(SimplePng(IhdrData(2, 1, 8, 3), {0, 0, 1}, {Chunk("PLTE", {1, 2, 3, 4, 5})}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF010203u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFF000000u);
    DestroyImage(image);
}

TEST(PngConversion, OnlyTheFirstPlteAndTrnsCount) {
    const Bytes file = SimplePng(IhdrData(1, 1, 8, 3), {0, 0},
                                 {Chunk("PLTE", {1, 2, 3}), Chunk("tRNS", {9}),
                                  Chunk("PLTE", {4, 5, 6}), Chunk("tRNS", Bytes(300, 1))});
    ImageBuffer* image = Decode(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x09010203u);
    DestroyImage(image);
}

}  // namespace
