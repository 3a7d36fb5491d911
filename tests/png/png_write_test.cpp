// The PNG writer of the tools and tests: its pictures decode back to the same
// colours (opaque for RGB, with their alpha for RGBA) whatever the source's
// pitch, and its sizes agree with what it packs. (The round-trip and crafted
// tests use its sample images and chunks throughout.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "gfx/image.h"
#include "png/png.h"
#include "png/png_write.h"

namespace {

TEST(PngWrite, RoundTripsThroughTheDecoder) {
    // 3 x 2 pixels in rows 4 pixels apart; alpha bytes of all kinds.
    const uint32_t pixels[] = {0x00FF0000, 0xFF00FF00, 0x800000FF, 0xDEADBEEF,
                               0x12345678, 0xFFFFFFFF, 0x00000000, 0xCAFEBABE};
    for (bool withAlpha : {false, true}) {
        const PngBytes file =
            withAlpha ? EncodePngRgba(pixels, 3, 2, 4) : EncodePngRgb(pixels, 3, 2, 4);
        ImageBuffer* image = DecodePngMemory(file.data(), file.size());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 3u);
        EXPECT_EQ(image->height, 2u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t p = pixels[y * 4 + x];
                // RGB pictures are opaque; RGBA ones keep each pixel's alpha.
                EXPECT_EQ(ImageRow32(image, y)[x], withAlpha ? p : 0xFF000000u | (p & 0xFFFFFF))
                    << x << ", " << y << (withAlpha ? " RGBA" : " RGB");
            }
        DestroyImage(image);
    }
}

// The scanline size worked out from the header matches the scanlines the
// writer packs, for sizes that leave Adam7 passes empty and bytes partly filled.
TEST(PngWrite, ScanlineBytesMatchThePackedScanlines) {
    struct Case {
        uint32_t width, height;
        int depth, colourType;
    };
    const Case cases[] = {{1, 1, 1, 0},  {3, 2, 2, 3},  {5, 9, 4, 0},
                          {13, 9, 8, 2}, {8, 8, 16, 6}, {33, 1, 16, 4}};
    for (const Case& c : cases) {
        SampleImage image{c.width, c.height, c.depth, c.colourType, {}};
        image.samples.assign(size_t(c.width) * c.height * size_t(ChannelsOf(c.colourType)), 1);
        for (bool interlaced : {false, true}) {
            const PngBytes scanlines =
                Scanlines(image, interlaced, [](int row) { return row % 5; });
            EXPECT_EQ(ScanlineBytes(c.width, c.height, c.depth, c.colourType, interlaced),
                      scanlines.size())
                << c.width << "x" << c.height << " depth " << c.depth << " colour type "
                << c.colourType << (interlaced ? " Adam7" : "");
        }
    }
}

TEST(PngWrite, RefusesWhatItCannotWrite) {
    const uint32_t pixel = 0;
    EXPECT_TRUE(EncodePngRgb(nullptr, 1, 1, 1).empty());
    EXPECT_TRUE(EncodePngRgb(&pixel, 0, 1, 1).empty());
    EXPECT_TRUE(EncodePngRgb(&pixel, 2, 1, 1).empty());  // rows shorter than the width
    EXPECT_EQ(WritePngImage("unused.png", nullptr), PngWriteNo32BitImage);
    const std::string unwritable = "/nonexistent-folder/x.png";
    ImageBuffer* image = AllocateImageBlock(1, 1, 4, 16);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(WritePngImage(unwritable, image), PngWriteFileFailed);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    image->bytesPerPixel = 1;
    EXPECT_EQ(WritePngImage("unused.png", image), PngWriteNo32BitImage);
    EXPECT_FALSE(std::filesystem::exists("unused.png"));
    DestroyImage(image);
    // The PNG tests open no screen.
    EXPECT_EQ(WritePngScreen("unused.png"), PngWriteNoScreen);
    EXPECT_FALSE(std::filesystem::exists("unused.png"));
}

}  // namespace
