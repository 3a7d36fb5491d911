// The PNG writer of the tools and tests: what it writes decodes back to the
// same colours, with every pixel opaque, whatever the source's pitch and alpha.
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
    const std::vector<uint8_t> file = EncodePngRgb(pixels, 3, 2, 4);
    ImageBuffer* image = DecodePngMemory(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ImageRow32(image, y)[x], 0xFF000000u | (pixels[y * 4 + x] & 0xFFFFFF))
                << x << ", " << y;
    DestroyImage(image);
}

TEST(PngWrite, RefusesWhatItCannotWrite) {
    const uint32_t pixel = 0;
    EXPECT_TRUE(EncodePngRgb(nullptr, 1, 1, 1).empty());
    EXPECT_TRUE(EncodePngRgb(&pixel, 0, 1, 1).empty());
    EXPECT_TRUE(EncodePngRgb(&pixel, 2, 1, 1).empty());  // rows shorter than the width
    EXPECT_NE(WritePngImage("unused.png", nullptr), 0);
    const std::string unwritable = "/nonexistent-folder/x.png";
    ImageBuffer* image = AllocateImageBlock(1, 1, 4, 16);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(WritePngImage(unwritable, image), 0);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    image->bytesPerPixel = 1;
    EXPECT_NE(WritePngImage("unused.png", image), 0);
    EXPECT_FALSE(std::filesystem::exists("unused.png"));
    DestroyImage(image);
}

}  // namespace
