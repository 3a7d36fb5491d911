// Crafted files: the structural rules, the failure list and the conversion
// edge cases of the decoder, each shown by a small file built in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "png/png.h"
#include "png/png_write.h"

namespace {

// Builds small PNG files in memory, decodes them and checks the pixels, the row layout or the
// status of a refusal. A valid 2 x 2 RGB file is the common base: the structure tests rearrange
// its chunks and expect the same four pixels, while much of the failure table spoils its bytes,
// header or rows. Expected pixels are 32-bit values with alpha in the top byte, then red, green
// and blue. Decode drops the status, so tests that need the reason call DecodePngWithStatus. A
// decoded image belongs to the test, which frees it with DestroyImage.
ImageBuffer* Decode(const PngBytes& file) {
    return DecodePngMemory(file.data(), file.size());
}

// Neither coordinate is checked, and the image must hold 32-bit pixels.
uint32_t PixelAt(const ImageBuffer* image, uint32_t x, uint32_t y) {
    return ImageRow32(image, int(y))[x];
}

// A 2 x 2 RGB image with four distinct pixels, no filtering.
const PngBytes SmallRgbRows = {0, 10, 20, 30, 40, 50, 60, /**/ 0, 70, 80, 90, 100, 110, 120};
// Arguments are width, height, bit depth and colour type; a fifth, where given, is the interlace
// method. Each call returns a fresh copy, which the failure cases edit freely.
PngBytes SmallRgbIhdr() {
    return IhdrData(2, 2, 8, 2);
}
PngBytes SmallRgb() {
    return SimplePng(SmallRgbIhdr(), SmallRgbRows);
}

// A null image ends this helper but not the calling test, which still goes on to its DestroyImage.
void ExpectSmallRgb(const ImageBuffer* image) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 7u);
    EXPECT_EQ(image->bytesPerPixel, 4u);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 2u);
    // Two pixels take 8 bytes, rounded up to 32.
    EXPECT_EQ(image->pitch, 32u);
    // Samples 10, 20, 30 are 0x0A, 0x14, 0x1E; RGB has no alpha of its own, so it becomes 0xFF.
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
    const PngBytes stream = DeflateBytes(SmallRgbRows);
    // The cut ignores the structure of the zlib stream, so neither part can be inflated as a
    // stream of its own.
    const size_t half = stream.size() / 2;
    const PngBytes file =
        PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()),
                      ChunkBytes("IDAT", PngBytes(stream.begin(), stream.begin() + half)),
                      ChunkBytes("tEXt", {'a', 0, 'b'}),
                      ChunkBytes("IDAT", PngBytes(stream.begin() + half, stream.end())),
                      ChunkBytes("IEND", {})});
    ImageBuffer* image = Decode(file);
    ExpectSmallRgb(image);
    DestroyImage(image);
}

TEST(PngStructure, UnknownChunksAndTheirCrcs) {
    // An unknown critical chunk with a good CRC is ignored...
    const PngBytes withUnknown =
        PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()), ChunkBytes("zZZZ", {1, 2, 3}),
                      ChunkBytes("IDAT", DeflateBytes(SmallRgbRows)), ChunkBytes("IEND", {})});
    ImageBuffer* image = Decode(withUnknown);
    ExpectSmallRgb(image);
    DestroyImage(image);
    // ...but a CRC error in any chunk, even a text chunk, fails the file.
    PngBytes badText =
        PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()), ChunkBytes("tEXt", {'k', 0, 'v'}),
                      ChunkBytes("IDAT", DeflateBytes(SmallRgbRows)), ChunkBytes("IEND", {})});
    // The offset is 8 signature bytes, 25 for the IHDR chunk (length 4, type 4, data 13, CRC 4)
    // and 8 for the length and type of tEXt. The stored CRC is left as it was and no longer fits
    // the data.
    badText[8 + 25 + 8] ^= 1;  // first data byte of tEXt
    EXPECT_EQ(Decode(badText), nullptr);
    // On failure the call sets image to null, replacing the pointer destroyed above, so nothing is
    // left to free.
    EXPECT_EQ(DecodePngWithStatus(badText.data(), badText.size(), &image), PngCrcMismatch);
}

TEST(PngStructure, MissingOrShortInputGivesNull) {
    const PngBytes file = SmallRgb();
    EXPECT_EQ(DecodePngMemory(nullptr, file.size()), nullptr);
    EXPECT_EQ(DecodePngMemory(file.data(), 0), nullptr);
    // The signature and the frames of three chunks alone take 8 + 25 + 12 + 12 = 57 bytes. A file
    // of 48 is refused for its length, not as a truncated chunk.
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
    std::function<PngBytes()> build;
};

// The default rows stay those of the 2 x 2 RGB image even when the header describes something
// else. A bad header field must therefore be reported before the data size is compared, or the
// status would be PngWrongDataSize.
PngBytes WithIhdr(const PngBytes& ihdr, const PngBytes& rows = SmallRgbRows) {
    return SimplePng(ihdr, rows);
}

// A file may break more than one rule, so the listed statuses also pin the order of the decoder's
// checks. The last entries claim far more than they carry: 10000 x 10000 RGB needs 10000 * 30001 =
// 300010000 bytes, and the stream inflates to 16.
const std::vector<FailureCase> FailureCases = {
    {"trailing byte after IEND", PngTruncatedChunk,
     [] {
         PngBytes f = SmallRgb();
         // One spare byte cannot hold a chunk's length and type, so it counts as a chunk cut
         // short.
         f.push_back(0);
         return f;
     }},
    {"wrong signature", PngBadSignature,
     [] {
         PngBytes f = SmallRgb();
         f[1] = 'Q';
         return f;
     }},
    {"truncated last chunk", PngTruncatedChunk,
     [] {
         PngBytes f = SmallRgb();
         // Takes the last CRC byte of IEND.
         f.pop_back();
         return f;
     }},
    {"chunk length beyond the file", PngTruncatedChunk,
     [] {
         PngBytes f = SmallRgb();
         // The length is big-endian in bytes 8 to 11, right after the signature, so this changes
         // its highest byte.
         f[8] = 0xFF;  // IHDR length 0xFF00000D
         return f;
     }},
    {"CRC error in IEND", PngCrcMismatch,
     [] {
         PngBytes f = SmallRgb();
         f.back() ^= 0x80;
         return f;
     }},
    {"fewer than 3 chunks", PngTooFewChunks,
     [] {
         // The 40 bytes in IEND are there for size: without them the file is 8 + 25 + 12 = 45
         // bytes and would be refused as too short before its chunks are counted.
         return PngFileBytes(
             {ChunkBytes("IHDR", SmallRgbIhdr()), ChunkBytes("IEND", PngBytes(40, 0))});
     }},
    {"last chunk not IEND", PngMissingIend,
     [] {
         // An IEND is present and all chunks are well formed; what counts is that the last one is
         // something else.
         return PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()),
                              ChunkBytes("IDAT", DeflateBytes(SmallRgbRows)),
                              ChunkBytes("IEND", {}), ChunkBytes("tEXt", {'a', 0})});
     }},
    {"IHDR not first", PngMissingIhdr,
     [] {
         return PngFileBytes({ChunkBytes("tEXt", {'a', 0}), ChunkBytes("IHDR", SmallRgbIhdr()),
                              ChunkBytes("IDAT", DeflateBytes(SmallRgbRows)),
                              ChunkBytes("IEND", {})});
     }},
    {"IHDR missing", PngMissingIhdr,
     [] {
         // The text chunk brings the count to three, so the file is not refused for having too few
         // chunks.
         return PngFileBytes({ChunkBytes("IDAT", DeflateBytes(SmallRgbRows)),
                              ChunkBytes("tEXt", PngBytes(20, 'x')), ChunkBytes("IEND", {})});
     }},
    {"IHDR 14 bytes", PngBadHeaderLength,
     [] {
         PngBytes ihdr = SmallRgbIhdr();
         // The first 13 bytes remain a valid header, leaving the length as the sole fault.
         ihdr.push_back(0);
         return WithIhdr(ihdr);
     }},
    {"width 0", PngZeroWidth, [] { return WithIhdr(IhdrData(0, 2, 8, 2)); }},
    {"height 0", PngZeroHeight, [] { return WithIhdr(IhdrData(2, 0, 8, 2)); }},
    {"colour type 1", PngBadColourType, [] { return WithIhdr(IhdrData(2, 2, 8, 1)); }},
    {"colour type 5", PngBadColourType, [] { return WithIhdr(IhdrData(2, 2, 8, 5)); }},
    {"colour type 7", PngBadColourType, [] { return WithIhdr(IhdrData(2, 2, 8, 7)); }},
    {"RGB depth 4", PngBadBitDepth, [] { return WithIhdr(IhdrData(2, 2, 4, 2)); }},
    {"palette depth 16", PngBadBitDepth, [] { return WithIhdr(IhdrData(2, 2, 16, 3)); }},
    {"grey depth 3", PngBadBitDepth, [] { return WithIhdr(IhdrData(2, 2, 3, 0)); }},
    {"grey-alpha depth 4", PngBadBitDepth, [] { return WithIhdr(IhdrData(2, 2, 4, 4)); }},
    {"compression method 1", PngBadCompressionMethod,
     [] {
         PngBytes ihdr = SmallRgbIhdr();
         // Bytes 8 to 12 of the header data are bit depth, colour type, compression, filter and
         // interlace method.
         ihdr[10] = 1;
         return WithIhdr(ihdr);
     }},
    {"filter method 1", PngBadFilterMethod,
     [] {
         PngBytes ihdr = SmallRgbIhdr();
         // This is the method for the whole file, apart from the filter type that leads each row,
         // which has its own status.
         ihdr[11] = 1;
         return WithIhdr(ihdr);
     }},
    {"interlace method 2", PngBadInterlaceMethod, [] { return WithIhdr(IhdrData(2, 2, 8, 2, 2)); }},
    {"width 0 and interlace method 2: the first field out of range", PngZeroWidth,
     [] { return WithIhdr(IhdrData(0, 2, 8, 2, 2)); }},
    {"no IDAT", PngMissingIdat,
     [] {
         return PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()),
                              ChunkBytes("tEXt", PngBytes(30, 'x')), ChunkBytes("IEND", {})});
     }},
    {"empty IDAT", PngMissingIdat,
     [] {
         // The chunk exists but brings no data, which is treated the same as having no IDAT.
         return PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()), ChunkBytes("IDAT", {}),
                              ChunkBytes("tEXt", PngBytes(30, 'x')), ChunkBytes("IEND", {})});
     }},
    {"IDAT not a zlib stream", PngInflateFailed,
     [] {
         // The low four bits of a zlib stream's first byte name its method and must be 8; 0x55
         // gives 5.
         return PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()),
                              ChunkBytes("IDAT", PngBytes(20, 0x55)), ChunkBytes("IEND", {})});
     }},
    {"IDAT stream cut short", PngInflateFailed,
     [] {
         PngBytes stream = DeflateBytes(SmallRgbRows);
         // Removes the four checksum bytes and the last byte of compressed data. The 8 bytes in
         // IEND below make up for the lost length.
         stream.resize(stream.size() > 5 ? stream.size() - 5 : 0);
         return PngFileBytes({ChunkBytes("IHDR", SmallRgbIhdr()), ChunkBytes("IDAT", stream),
                              ChunkBytes("IEND", PngBytes(8, 0))});
     }},
    {"stream one byte longer than expected", PngWrongDataSize,
     [] {
         PngBytes rows = SmallRgbRows;
         // Makes 15 bytes where 2 rows of 1 + 2 * 3 bytes, 14 in all, are expected.
         rows.push_back(0);
         return WithIhdr(SmallRgbIhdr(), rows);
     }},
    {"stream one byte shorter than expected", PngWrongDataSize,
     [] {
         PngBytes rows = SmallRgbRows;
         rows.pop_back();
         return WithIhdr(SmallRgbIhdr(), rows);
     }},
    {"stream 30% longer than expected (beyond the output block)", PngWrongDataSize,
     [] {
         // 14 * 13 / 10 + 20 gives 38 bytes for an image of 14. Running far past the expected end
         // must still be reported as a wrong size, not as PngInflateFailed.
         return WithIhdr(IhdrData(2, 2, 8, 2), PngBytes(SmallRgbRows.size() * 13 / 10 + 20, 0));
     }},
    {"filter type 5", PngBadFilterType,
     [] {
         PngBytes rows = SmallRgbRows;
         // Each row takes 7 bytes, so index 7 is the filter byte of the second row. Types 0 to 4
         // exist.
         rows[7] = 5;
         return WithIhdr(SmallRgbIhdr(), rows);
     }},
    {"palette image without PLTE", PngBadPalette,
     [] {
         // Two rows of one filter byte and two indices make the right 6 bytes, so the data size is
         // not at fault.
         return WithIhdr(IhdrData(2, 2, 8, 3), {0, 0, 0, 0, 0, 0});
     }},
    {"PLTE of 257 entries", PngBadPalette,
     [] {
         // One entry more than an 8-bit index can reach.
         return SimplePng(IhdrData(2, 2, 8, 3), {0, 0, 0, 0, 0, 0},
                          {ChunkBytes("PLTE", PngBytes(257 * 3, 9))});
     }},
    {"tRNS in an RGBA image", PngBadTransparency,
     [] {
         // Six bytes would suit an RGB image; here the colour type already has an alpha channel
         // and allows no tRNS.
         return SimplePng(IhdrData(1, 1, 8, 6), {0, 1, 2, 3, 4},
                          {ChunkBytes("tRNS", {0, 0, 0, 0, 0, 0})});
     }},
    {"tRNS in a grey-alpha image", PngBadTransparency,
     [] {
         return SimplePng(IhdrData(1, 1, 8, 4), {0, 1, 2}, {ChunkBytes("tRNS", {0, 0})});
     }},
    {"grey tRNS of 3 bytes", PngBadTransparency,
     [] {
         // A grey key is one 16-bit value, so 2 bytes; an RGB key, as in the next case, is three
         // of them, so 6.
         return SimplePng(IhdrData(1, 1, 8, 0), {0, 1}, {ChunkBytes("tRNS", {0, 0, 0})});
     }},
    {"RGB tRNS of 4 bytes", PngBadTransparency,
     [] {
         return SimplePng(SmallRgbIhdr(), SmallRgbRows, {ChunkBytes("tRNS", {0, 0, 0, 0})});
     }},
    {"palette tRNS of 257 entries", PngBadTransparency,
     [] {
         // The limit is 256 entries, not the size of the palette: a tRNS that merely outruns PLTE
         // is accepted, as PaletteAlphaAndEntriesBeyondThePalette shows.
         return SimplePng(
             IhdrData(2, 2, 8, 3), {0, 0, 0, 0, 0, 0},
             {ChunkBytes("PLTE", PngBytes(6, 1)), ChunkBytes("tRNS", PngBytes(257, 0))});
     }},
    {"header claims more than a 16-byte stream can inflate to", PngWrongDataSize,
     [] { return WithIhdr(IhdrData(10000, 10000, 8, 2), PngBytes(16, 0)); }},
    {"header claims 100000 x 100000 with a tiny stream", PngTooLarge,
     [] { return WithIhdr(IhdrData(100000, 100000, 8, 6), PngBytes(16, 0)); }},
    {"header claims 2^31 x 2^31 at 16-bit RGBA", PngTooLarge,
     [] { return WithIhdr(IhdrData(0x80000000u, 0x80000000u, 16, 6), PngBytes(16, 0)); }},
    {"header claims 0xFFFFFFFF x 1 (pitch does not fit 32 bits)", PngTooLarge,
     [] { return WithIhdr(IhdrData(0xFFFFFFFFu, 1, 1, 0, 1), PngBytes(16, 0)); }},
};

TEST(PngFailures, EachFaultGivesNullAndNamesItsReason) {
    for (const FailureCase& c : FailureCases) {
        const PngBytes file = c.build();
        ImageBuffer* image = Decode(file);
        EXPECT_EQ(image, nullptr) << c.name;
        DestroyImage(image);
        // A null start value could not show whether the call wrote to the pointer at all.
        image = reinterpret_cast<ImageBuffer*>(1);  // must be set to null
        const PngStatus reason = DecodePngWithStatus(file.data(), file.size(), &image);
        // Comparing names instead of enum values makes a failed case print readable reasons.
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
    // Creates a file that opens normally but holds no bytes, unlike the missing one above.
    std::FILE* file = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(LoadPngImage(empty), nullptr);
    EXPECT_EQ(LoadPngImage(ISOBLOCKS_BINARY_DIR), nullptr);  // a directory is not a file
}

TEST(PngLayout, PitchRoundsToThirtyTwoBytesWithZeroPadding) {
    // 10 white grey pixels per row: 40 bytes of pixels, 24 bytes of padding.
    PngBytes rows;
    for (int y = 0; y < 3; ++y) {
        rows.push_back(0);
        // With all samples at 0xFF, a pixel byte spilled into the padding shows up as non-zero.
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

// The whole stream is one row of pass one: a filter byte and three samples.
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
    // Samples are packed from the high bits down, so the byte holds 0, 1, 2, 3. Each is scaled by
    // 255 / 3 = 85: 1 becomes 0x55 and 2 becomes 0xAA.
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
    const PngBytes rows = {0,         0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,
                           /**/ 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBD};
    const PngBytes key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    ImageBuffer* image = Decode(SimplePng(IhdrData(2, 1, 16, 2), rows, {ChunkBytes("tRNS", key)}));
    ASSERT_NE(image, nullptr);
    // Samples 0x1234, 0x5678 and 0x9ABC keep their high bytes 0x12, 0x56 and 0x9A.
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0012569Au);  // transparent keeps its colour
    // The high bytes equal those of pixel 0, so comparing after the reduction to 8 bits would
    // wrongly make this pixel transparent too.
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFF12569Au);
    DestroyImage(image);
}

TEST(PngConversion, GreyKeyOfSixteenBitsAgainstEightBitSamples) {
    // Key 0x0007 matches sample 7; key 0x0107 matches nothing at depth 8.
    for (const auto& [key, alpha] :
         {std::pair{PngBytes{0x00, 0x07}, 0u}, std::pair{PngBytes{0x01, 0x07}, 0xFFu}}) {
        // Cutting the key to its low byte would turn 0x0107 into 7 and make the second case
        // transparent.
        ImageBuffer* image =
            Decode(SimplePng(IhdrData(1, 1, 8, 0), {0, 7}, {ChunkBytes("tRNS", key)}));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(PixelAt(image, 0, 0), (alpha << 24) | 0x070707u);
        DestroyImage(image);
    }
}

TEST(PngConversion, PaletteAlphaAndEntriesBeyondThePalette) {
    // 4 palette entries, tRNS for 3; index 5 lies beyond PLTE and reads black.
    const PngBytes plte = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // One alpha per palette index from 0 up: 128 is 0x80 and 200 is 0xC8 in the pixels below.
    const PngBytes trns = {0, 128, 200};
    ImageBuffer* image = Decode(SimplePng(IhdrData(5, 1, 8, 3), {0, 0, 1, 2, 3, 5},
                                          {ChunkBytes("PLTE", plte), ChunkBytes("tRNS", trns)}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x00010203u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x80040506u);
    EXPECT_EQ(PixelAt(image, 2, 0), 0xC8070809u);
    EXPECT_EQ(PixelAt(image, 3, 0), 0xFF0A0B0Cu);  // from 3 up: 255
    EXPECT_EQ(PixelAt(image, 4, 0), 0xFF000000u);  // beyond the entries PLTE gave
    DestroyImage(image);
    // tRNS may give alpha to indices beyond PLTE: their colour stays black.
    image = Decode(SimplePng(IhdrData(2, 1, 8, 3), {0, 0, 1},
                             {ChunkBytes("PLTE", {1, 2, 3}), ChunkBytes("tRNS", {10, 20})}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0A010203u);
    // Index 1 has no colour but does have an alpha, 20 = 0x14.
    EXPECT_EQ(PixelAt(image, 1, 0), 0x14000000u);
    DestroyImage(image);
    // A PLTE length that is not a multiple of 3 drops the remainder.
    image =
        Decode(SimplePng(IhdrData(2, 1, 8, 3), {0, 0, 1}, {ChunkBytes("PLTE", {1, 2, 3, 4, 5})}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF010203u);
    // Five bytes give 5 / 3 = 1 entry; the spare 4 and 5 do not become a partial colour for index
    // 1.
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFF000000u);
    DestroyImage(image);
}

TEST(PngConversion, OnlyTheFirstPlteAndTrnsCount) {
    // The second tRNS has 300 bytes, more than the 256 allowed, so the file decodes only if later
    // copies are skipped without being checked.
    const PngBytes file =
        SimplePng(IhdrData(1, 1, 8, 3), {0, 0},
                  {ChunkBytes("PLTE", {1, 2, 3}), ChunkBytes("tRNS", {9}),
                   ChunkBytes("PLTE", {4, 5, 6}), ChunkBytes("tRNS", PngBytes(300, 1))});
    ImageBuffer* image = Decode(file);
    ASSERT_NE(image, nullptr);
    // Alpha 9 and colour 1, 2, 3 come from the first pair of chunks.
    EXPECT_EQ(PixelAt(image, 0, 0), 0x09010203u);
    DestroyImage(image);
}

}  // namespace
