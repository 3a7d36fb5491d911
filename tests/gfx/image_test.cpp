// Image creation, copies and pixel reads.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>

#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "support/headless_page.h"
#include "support/vector_builds.h"

namespace {

// Checks pixel buffers from creation through copying to reading back. The tests build images with
// a known fill or numbered pixels, pass them through PutImage, GrabImage or BlendPixels, and
// compare single pixels, whole blocks or status codes with values worked out by hand. A null
// target in PutImage, or a null source in GrabImage and ReadPixel, stands for the screen page,
// which the tests share and do not reset. PutImage clips whatever falls outside its target, while
// GrabImage refuses a block that leaves its source. Each test destroys the images it made.
class ImageTest : public ::testing::Test {
protected:
    // Runs before each test, as a null image only has a page behind it once the screen is open.
    void SetUp() override { EnsurePageOpen(); }
};

// Screen pixel (x, y).
uint32_t& ScreenAt(int x, int y) {
    // Page rows follow each other without padding, so the row step is ScreenWidth pixels. Nothing
    // checks the range of x and y. The result is a reference, so tests can also write through it.
    return ScreenPixels()[y * ScreenWidth + x];
}

// An opaque 32-bit image whose pixels tell their own position: (4, 2) holds 0xFF000204. Values
// stay distinct while the width is at most 256. The caller destroys the image.
ImageBuffer* Numbered(int width, int height) {
    ImageBuffer* image = CreateImage(width, height, 0, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ImageRow32(image, y)[x] = 0xFF000000u | uint32_t(y * 256 + x);
    return image;
}

// Depth 0 gives 32 bits, and rows are padded to a multiple of 16 bytes: 5 pixels of 2 bytes take
// 10, so the pitch is 16. Without a fill, 32-bit and 16-bit images start as magenta and 8-bit ones
// as 0. In 5-6-5, 0x123456 becomes 0x1000 | 0x01A0 | 0x000A = 0x11AA.
TEST_F(ImageTest, CreateImageLayoutAndFills) {
    struct Case {
        int width, height;
        std::optional<uint32_t> fill;
        int bits;
        uint32_t bytesPerPixel, pitch, pixel;
    } cases[] = {
        {3, 2, std::nullopt, 0, 4, 16, 0xFFFF00FF},
        {640, 480, 0u, 0, 4, 2560, 0},
        {5, 1, std::nullopt, 16, 2, 16, 0xF81F},
        {5, 1, 0x00FF00FFu, 16, 2, 16, 0xF81F},  // magenta in 5-6-5
        {5, 1, 0x00123456u, 16, 2, 16,
         ((0x12u & 0xF8) << 8) | ((0x34u & 0xFC) << 3) | (0x56u >> 3)},
        {17, 2, 0xFFu, 8, 1, 32, 255},
        {17, 2, std::nullopt, 8, 1, 32, 0},
    };
    for (const Case& c : cases) {
        ImageBuffer* image = CreateImage(c.width, c.height, c.fill, c.bits);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type, 7u);
        EXPECT_EQ(image->bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(image->width, uint32_t(c.width));
        EXPECT_EQ(image->pitch, c.pitch);
        EXPECT_EQ(image->reserved[0] | image->reserved[1] | image->reserved[2], 0u);
        EXPECT_EQ(ReadPixel(image, c.width - 1, c.height - 1), c.pixel);
        // The padding up to the pitch carries the fill too.
        const uint8_t* lastByte = ImageRow(image, c.height - 1) + c.pitch - 1;
        // With the low byte stored first, the row's last byte is the top byte of a pixel: 0xF8 for
        // 0xF81F.
        EXPECT_EQ(*lastByte, uint8_t(c.pixel >> ((c.bytesPerPixel - 1) * 8)));
        DestroyImage(image);
    }
}

TEST_F(ImageTest, CreateImageRefusesBadArguments) {
    EXPECT_EQ(CreateImage(5, 5, 0, 24), nullptr);
    EXPECT_EQ(CreateImage(0, 5, 0, 0), nullptr);
    EXPECT_EQ(CreateImage(5, -1, 0, 0), nullptr);
    // At 4 bytes a pixel this would take 40,000,000,000 bytes, more than 32 bits can count.
    EXPECT_EQ(CreateImage(100000, 100000, 0, 32), nullptr);  // beyond the block limit
    // Absurd depths are refused without overflowing on the way to bytes per pixel.
    EXPECT_EQ(CreateImage(5, 5, 0, std::numeric_limits<int32_t>::max()), nullptr);
    EXPECT_EQ(CreateImage(5, 5, 0, std::numeric_limits<int32_t>::min()), nullptr);
}

TEST_F(ImageTest, PutImageClipsAtEveryEdge) {
    ImageBuffer* source = Numbered(10, 10);
    ImageBuffer* target = CreateImage(20, 20, 0x11111111u, 32);
    // The copy starts 5 pixels outside, so target (0, 0) receives source (5, 5), and source (9, 9)
    // lands on (4, 4), the last pixel drawn.
    EXPECT_EQ(PutImage(target, -5, -5, source, PutOpaque), 0);
    EXPECT_EQ(ReadPixel(target, 0, 0), 0xFF000000u | (5 * 256 + 5));
    EXPECT_EQ(ReadPixel(target, 4, 4), 0xFF000000u | (9 * 256 + 9));
    EXPECT_EQ(ReadPixel(target, 5, 5), 0x11111111u);
    // Only 5 columns and 3 rows fit here, so the corner (19, 19) receives source (4, 2).
    EXPECT_EQ(PutImage(target, 15, 17, source, PutOpaque), 0);
    EXPECT_EQ(ReadPixel(target, 19, 19), 0xFF000000u | (2 * 256 + 4));
    EXPECT_EQ(ReadPixel(target, 14, 19), 0x11111111u);
    // Wholly outside: success, nothing drawn.
    const uint32_t before = ScreenAt(0, 0);
    // Column 640 is the first past the right edge; at -10 the 10-wide source ends at column -1.
    EXPECT_EQ(PutImage(nullptr, 640, 0, source, PutOpaque), 0);
    EXPECT_EQ(PutImage(nullptr, -10, 0, source, PutOpaque), 0);
    EXPECT_EQ(ScreenAt(0, 0), before);
    DestroyImage(source);
    DestroyImage(target);
}

TEST_F(ImageTest, PutImageRefusesNullSourceAndDepthMismatch) {
    ImageBuffer* eight = CreateImage(4, 4, 7u, 8);
    ImageBuffer* otherEight = CreateImage(4, 4, 7u, 8);
    EXPECT_EQ(PutImage(nullptr, 0, 0, nullptr, PutOpaque), ImageNoSource);
    EXPECT_EQ(PutImage(nullptr, 0, 0, eight, PutOpaque), ImageDepthMismatch);
    // Equal depths are not enough for blending: both images have 8 bits, and the target must stay
    // as it was.
    EXPECT_EQ(PutImage(otherEight, 0, 0, eight, PutBlended), ImageNot32Bit);
    EXPECT_EQ(ReadPixel(otherEight, 0, 0), 7u);
    DestroyImage(otherEight);
    DestroyImage(eight);
}

// Blending gives d + ((s - d) * a >> 8) per channel, so alpha 255 falls just short of a full copy:
// white over black gives 255 * 255 >> 8 = 254, or 0xFE. Black at alpha 128 over white gives 255 -
// 128 = 127, as the shift rounds the negative product down.
TEST_F(ImageTest, PutModesPerPixel) {
    struct Case {
        PutMode mode;
        uint32_t source, dest, expected;
    } cases[] = {
        {PutOpaque, 0x12345678, 0xFFFFFFFF, 0x12345678},  // alpha copied too
        {PutMasked, 0x00FF00FF, 0x01020304, 0x01020304},  // magenta skipped whatever its alpha
        {PutMasked, 0xFFFF00FF, 0x01020304, 0x01020304},
        {PutMasked, 0xFFFF00FE, 0x01020304, 0x00FF00FE},  // one bit off: drawn, alpha cleared
        {PutBlended, 0xFFFFFFFF, 0xFF000000, 0xFFFEFEFE},
        {PutBlended, 0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},
        {PutBlended, 0x00FFFFFF, 0x00123456, 0x00123456},
    };
    for (const Case& c : cases) {
        ImageBuffer* source = CreateImage(1, 1, c.source, 32);
        ImageBuffer* target = CreateImage(1, 1, c.dest, 32);
        EXPECT_EQ(PutImage(target, 0, 0, source, c.mode), 0);
        EXPECT_EQ(ReadPixel(target, 0, 0), c.expected)
            << "mode " << c.mode << " source " << std::hex << c.source;
        DestroyImage(source);
        DestroyImage(target);
    }
}

// Every combination in one run, so most pixels take the four-at-a-time path
// and the last few the one-at-a-time path, in every build; each channel
// blends on its own.
TEST_F(ImageTest, BlendedChannelsNeverLeaveTheirRange) {
    const uint32_t values[] = {0u, 1u, 127u, 128u, 254u, 255u};
    std::vector<uint32_t> sources, dests;
    for (uint32_t s : values)
        for (uint32_t d : values)
            for (uint32_t a : {0u, 1u, 128u, 255u}) {
                // Blue, green and red take the values in turn; the target's alpha is d.
                sources.push_back((a << 24) | (s << 16) | ((255 - s) << 8) | d);
                dests.push_back((d << 24) | (d << 16) | (s << 8) | (255 - d));
            }
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SelectVectorBuild(build);
        // BlendPixels writes over its target, so each build needs a fresh copy of the same pixels.
        std::vector<uint32_t> blended = dests;
        BlendPixels(blended.data(), sources.data(), int(blended.size()));
        for (size_t i = 0; i < sources.size(); ++i) {
            const int a = int(sources[i] >> 24);
            // The target keeps its alpha.
            ASSERT_EQ(blended[i] >> 24, dests[i] >> 24) << VectorBuildName(build) << ", " << i;
            for (int shift = 0; shift < 24; shift += 8) {
                // Signed values are needed because s - d can be negative: s = 0, d = 255, a = 1
                // gives -255 >> 8 = -1, so 254.
                const int s = int(sources[i] >> shift & 0xFF), d = int(dests[i] >> shift & 0xFF);
                ASSERT_EQ(int(blended[i] >> shift & 0xFF), d + ((s - d) * a >> 8))
                    << VectorBuildName(build) << ", pixel " << i << " shift " << shift;
            }
        }
    }
}

TEST_F(ImageTest, GrabImageFromScreenAndImages) {
    for (int x = 0; x < 10; ++x) ScreenAt(x, 3) = 0xFF000000u + uint32_t(x);
    ImageBuffer* whole = CreateImage(640, 480, 0, 0);
    // Both corners belong to the block, so 0 to 639 is the full width and 640 is already outside.
    ASSERT_EQ(GrabImage(nullptr, 0, 0, 639, 479, whole), 0);
    EXPECT_EQ(whole->pitch, 2560u);
    EXPECT_EQ(ReadPixel(whole, 7, 3), 0xFF000007u);
    // One pixel too wide: refused, destination untouched.
    ImageBuffer* small = CreateImage(2, 2, 0x42u, 32);
    EXPECT_EQ(GrabImage(nullptr, 0, 0, 640, 479, small), ImageOutsideSource);
    EXPECT_EQ(small->width, 2u);
    EXPECT_EQ(ReadPixel(small, 1, 1), 0x42u);
    EXPECT_EQ(GrabImage(nullptr, -1, 0, 1, 1, small), ImageOutsideSource);
    EXPECT_EQ(GrabImage(nullptr, 0, 0, 1, 1, nullptr), ImageNoDestination);

    // Corners in either order give the same block.
    ImageBuffer* numbered = Numbered(12, 12);
    ImageBuffer* a = CreateImage(10, 10, 0, 0);
    ImageBuffer* b = CreateImage(10, 10, 0, 0);
    ASSERT_EQ(GrabImage(numbered, 9, 9, 0, 0, a), 0);
    ASSERT_EQ(GrabImage(numbered, 0, 0, 9, 9, b), 0);
    // Each row has 40 bytes of pixels in a pitch of 48, so the padding is compared too.
    EXPECT_EQ(std::memcmp(ImagePixels(a), ImagePixels(b), 10 * a->pitch), 0);
    ImageBuffer* cell = CreateImage(3, 2, 0, 0);
    // Columns 4 to 6 and rows 5 to 6 make a 3 by 2 block, whose last pixel is source (6, 6).
    ASSERT_EQ(GrabImage(numbered, 4, 5, 6, 6, cell), 0);
    EXPECT_EQ(cell->width, 3u);
    EXPECT_EQ(cell->pitch, 16u);
    EXPECT_EQ(ReadPixel(cell, 2, 1), 0xFF000000u | (6 * 256 + 6));
    for (ImageBuffer* image : {whole, small, numbered, a, b, cell}) DestroyImage(image);
}

TEST_F(ImageTest, ImagesWithWidePitchAreWalkedByTheirPitch) {
    // A decoder-made image: width 3, pitch 32.
    ImageBuffer* wide = AllocateImageBlock(3, 2, 4, 32);
    ASSERT_NE(wide, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) ImageRow32(wide, y)[x] = 0xFF000000u | uint32_t(y * 16 + x);
    ImageBuffer* target = CreateImage(4, 4, 0u, 32);
    ASSERT_EQ(PutImage(target, 1, 1, wide, PutOpaque), 0);
    // Target (3, 2) is source (2, 1), numbered 1 * 16 + 2 = 0x12.
    EXPECT_EQ(ReadPixel(target, 3, 2), 0xFF000012u);
    ImageBuffer* grabbed = CreateImage(3, 2, 0, 32);
    ASSERT_EQ(GrabImage(wide, 0, 0, 2, 1, grabbed), 0);
    // The grabbed image has the pitch of its own width, not that of its source.
    EXPECT_EQ(grabbed->pitch, 16u);
    EXPECT_EQ(ReadPixel(grabbed, 2, 1), 0xFF000012u);
    for (ImageBuffer* image : {wide, target, grabbed}) DestroyImage(image);
}

TEST_F(ImageTest, ReadPixelOutsideAndNarrowDepths) {
    ImageBuffer* eight = CreateImage(4, 3, 0xFFu, 8);
    ImageBuffer* sixteen = CreateImage(4, 3, std::nullopt, 16);
    EXPECT_EQ(ReadPixel(eight, 3, 2), 255u);
    EXPECT_EQ(ReadPixel(sixteen, 0, 0), 0xF81Fu);
    // One step beyond each edge. The answer 0xFFFFFFFF cannot be mistaken for an 8-bit pixel,
    // which ends at 255, but an opaque white 32-bit pixel reads the same.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        EXPECT_EQ(ReadPixel(eight, x, y), 0xFFFFFFFFu);
    }
    EXPECT_EQ(ReadPixel(nullptr, 640, 0), 0xFFFFFFFFu);
    DestroyImage(eight);
    DestroyImage(sixteen);
}

TEST_F(ImageTest, PutMaskedOnNarrowDepthsSkipsTheirKeys) {
    ImageBuffer* source = CreateImage(2, 1, std::nullopt, 16);  // both 0xF81F
    // The second pixel differs from the 16-bit key 0xF81F, so one row shows both outcomes: the
    // first leaves the target's 0, the second is drawn.
    reinterpret_cast<uint16_t*>(ImageRow(source, 0))[1] = 0x1234;
    ImageBuffer* target = CreateImage(2, 1, 0u, 16);
    PutImage(target, 0, 0, source, PutMasked);
    EXPECT_EQ(ReadPixel(target, 0, 0), 0u);
    EXPECT_EQ(ReadPixel(target, 1, 0), 0x1234u);
    DestroyImage(source);
    DestroyImage(target);
}

}  // namespace
