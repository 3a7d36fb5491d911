// Depth-tested sprite draws and PlotPixel: clipping, the depth limit, the
// per-pixel rules, and the four-pixel row kernels against a one-pixel reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <utility>

#include "gfx/blend_kernels.h"
#include "png/kernels.h"
#include "sprite/depth.h"
#include "sprite/draw_kernels.h"
#include "sprite/engine.h"
#include "sprite/shadow_scan.h"
#include "sprite_test_support.h"
#include "support/image_pixels.h"
#include "support/picture_compare.h"

namespace {

// Only this exact value is treated as transparent. The same magenta with alpha 0, 0x00FF00FF, is
// an ordinary pixel and gets drawn, as a case in PixelRules checks.
constexpr uint32_t Clear = 0xFFFF00FF;
constexpr uint32_t Background = 0xFF000000;

// The order matters: MatchesThePixelByPixelRules casts round % 3 to this type, so a new kind needs
// that divisor changed too.
enum class Draw { Sprite, Overlay, Stamp };

// The overlay draw takes no height, so height is ignored for that kind.
void DrawWith(Draw kind, int x, int y, const ImageBuffer* image, const ImageBuffer* depthImage,
              int depth, int height) {
    switch (kind) {
        case Draw::Sprite:
            DrawSprite(x, y, image, depthImage, depth, height);
            break;
        case Draw::Overlay:
            DrawSpriteOverlay(x, y, image, depthImage, depth);
            break;
        case Draw::Stamp:
            StampSprite(x, y, image, depthImage, depth, height);
            break;
    }
}

// Runs are half-open: a run from 10 to 20 holds x = 19 but not x = 20. The row is not checked
// here, so y must be a valid row; ReferenceDraw tests the screen bounds first.
bool InSpans(const RowSpans& spans, int x, int y) {
    for (int k = 0; k < spans.count[y]; ++k)
        if (x >= spans.left[y][k] && x < spans.right[y][k]) return true;
    return false;
}

// The draws written straight from their per-pixel rules, one pixel at a time;
// pixels outside within, when given, are left alone.
void ReferenceDraw(Draw kind, int x, int y, const ImageBuffer* image, const ImageBuffer* depthImage,
                   int depth, int height, const RowSpans* within = nullptr) {
    if (depth > DepthLimit) return;
    // Only the stamp raises a negative depth to 0; the other two kinds use it as given in their
    // depth test.
    if (kind == Draw::Stamp && depth < 0) depth = 0;
    for (int row = 0; row < int(image->height); ++row) {
        for (int col = 0; col < int(image->width); ++col) {
            const int sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
            if (within && !InSpans(*within, sx, sy)) continue;
            const uint32_t s = At32(const_cast<ImageBuffer*>(image), col, row);
            if (s == Clear) continue;
            const uint32_t m = At32(const_cast<ImageBuffer*>(depthImage), col, row);
            uint32_t& b = DepthAt(sx, sy);
            // The sum is cut to 16 bits and read as signed. A map value of 0xFFFF with depth 10
            // gives 65545, which wraps to 9, so 0xFFFF acts as -1.
            const int16_t d = int16_t(uint16_t(m) + depth);
            // The upper half of the map pixel is a signed height that lowers the level. With
            // height 3 and a map height of 4 the level is 3 + 15000 - 4 = 14999.
            const int16_t level = int16_t(height + HeightBias - int16_t(m >> 16));
            if (kind != Draw::Stamp) {
                // Both sides are compared as signed 16-bit values and equality passes, so drawing
                // the same sprite twice shows it twice. A stored 0x8000 counts as -32768 and loses
                // to a depth of 5.
                if (d < int16_t(uint16_t(b))) continue;
                // The new depth replaces the stored one, but the level only ever goes down, to the
                // smaller of the two as signed values. The overlay passes the same test and writes
                // no depth.
                if (kind == Draw::Sprite) b = DepthPixel(std::min(level, int16_t(b >> 16)), d);
            } else {
                // The stamp makes no comparison: it replaces both halves, even where the stored
                // depth was nearer.
                b = DepthPixel(level, d);
            }
            ScreenAt(sx, sy) = s;
        }
    }
}

// A w x h sprite whose pixel (c, r) is 0xFF000000 + (r << 8) + c + 1, with a
// DepthImage of zeros.
struct NumberedSprite {
    OwnedImage image, depth;
    NumberedSprite(int w, int h) : image(MakeImage32(w, h, 0)), depth(MakeImage32(w, h, 0)) {
        for (int r = 0; r < h; ++r) {
            // Adding 1 to the column keeps the low byte from being 0 for sprites narrower than 255
            // pixels, so no pixel equals Background. Pixel (5, 2) is 0xFF000206, which tells a
            // test exactly which source pixel landed where.
            for (int c = 0; c < w; ++c) At32(image.get(), c, r) = 0xFF000000u + (r << 8) + c + 1;
        }
    }
};

using DrawTest = EngineTest;

TEST_F(DrawTest, WidestBuildIsActiveAtStart) {
    // Taken before this test creates the object that lists the builds. That list is expected to
    // run from the scalar build to the widest, so its last entry must be the one active here.
    const VectorBuild atStart = ActiveVectorBuild();
    EachVectorBuild each;
    const std::vector<VectorBuild> builds = each.Builds();
    ASSERT_FALSE(builds.empty());
    EXPECT_EQ(builds.front(), VectorBuild::Scalar);
    EXPECT_EQ(atStart, builds.back());
}

// The one build choice holds for every library: with the scalar build
// selected, no loop of any vector build runs, in the blend, the decoder, the
// draws, the shadow scans or the depth summary.
TEST_F(DrawTest, TheScalarBuildRunsScalarLoopsInEveryLibrary) {
    EachVectorBuild each;
    ASSERT_TRUE(SelectVectorBuild(VectorBuild::Scalar));
    // Two forms of "scalar" are checked. The blend, the draws and most of the scans point at
    // scalar loops, while the decoder tables and maskWalker hold null when there is no vector
    // loop.
    EXPECT_EQ(ActiveBlendRows(), ScalarBlendRows());
    EXPECT_EQ(ActiveFilterTable().up, nullptr);
    EXPECT_EQ(ActiveConverterTable().rgba8, nullptr);
    EXPECT_EQ(&ActiveDrawKernels(), &ScalarDrawKernels());
    // This declares a copy, scans, and a reference, scalar. The copy keeps the choice made under
    // the scalar build while the loop below selects others.
    const ShadowScans scans = ActiveShadowScans(), &scalar = ScalarShadowScans();
    EXPECT_EQ(scans.nextRunStartRow, scalar.nextRunStartRow);
    EXPECT_EQ(scans.nextSummaryRow, scalar.nextSummaryRow);
    EXPECT_EQ(scans.summariseColumn, scalar.summariseColumn);
    EXPECT_EQ(scans.maskWalker, nullptr);
    // And each vector build that runs here has loops of its own.
    for (const VectorBuild build : each.Builds()) {
        if (build == VectorBuild::Scalar) continue;
        SelectVectorBuild(build);
        SCOPED_TRACE(VectorBuildName(build));
        EXPECT_NE(ActiveBlendRows(), ScalarBlendRows());
        EXPECT_NE(ActiveFilterTable().up, nullptr);
        EXPECT_NE(ActiveShadowScans().nextRunStartRow, scalar.nextRunStartRow);
        EXPECT_NE(ActiveShadowScans().maskWalker, nullptr);
    }
}

TEST_F(DrawTest, ClipsAtEveryScreenEdge) {
    struct Case {
        const char* name;
        int x, y;
    };
    // The sprite is 5 x 4, so x = -5 puts columns -5 to -1 wholly off the screen and x = -4 leaves
    // just the last column at x = 0. The pairs at the other edges work the same way.
    const Case cases[] = {
        {"inside", 100, 100},         {"right edge off the left", -5, 10},
        {"last column only", -4, 10}, {"bottom edge off the top", 10, -4},
        {"last row only", 10, -3},    {"first column only", 639, 10},
        {"first row only", 10, 479},  {"off the right", 640, 10},
        {"off the bottom", 10, 480},  {"bottom-right corner", 637, 477},
        {"top-left corner", -2, -2},  {"far outside", -2147483000, 2147483000},
    };
    NumberedSprite sprite(5, 4);
    for (const Draw kind : {Draw::Sprite, Draw::Overlay, Draw::Stamp}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Stored depth, map depth and draw depth are all 0, and equal depths pass, so only
            // clipping decides which pixels appear.
            ClearScene(Background, 0);
            DrawWith(kind, c.x, c.y, sprite.image.get(), sprite.depth.get(), 0, 0);
            int drawn = 0;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    // The offset is taken in 64 bits so that positions near the ends of int, as in
                    // "far outside", cannot overflow it.
                    const int64_t col = int64_t(x) - c.x, row = int64_t(y) - c.y;
                    const bool inside = col >= 0 && col < 5 && row >= 0 && row < 4;
                    const uint32_t want =
                        inside ? 0xFF000000u + uint32_t((row << 8) + col + 1) : Background;
                    // The test ends at the first wrong pixel, since a misplaced draw could
                    // otherwise report thousands of failures.
                    if (ScreenAt(x, y) != want) {
                        ADD_FAILURE() << "pixel " << x << "," << y;
                        return;
                    }
                    drawn += inside;
                }
            }
            // The case names are part of the test: those with "only" must leave one visible strip,
            // 4 pixels for a column or 5 for a row. Renaming such a case changes what is checked.
            if (std::string(c.name).find("only") != std::string::npos) {
                EXPECT_EQ(drawn, std::string(c.name).find("column") != std::string::npos ? 4 : 5);
            }
        }
    }
}

TEST_F(DrawTest, DepthAboveTheLimitDrawsNothing) {
    NumberedSprite sprite(2, 2);
    for (const Draw kind : {Draw::Sprite, Draw::Overlay, Draw::Stamp}) {
        ClearScene(Background, 0);
        // The limit itself is allowed: 30001 must leave both buffers untouched, while 30000 draws.
        // The overlay is left out of the last check because it stores no depth.
        DrawWith(kind, 10, 10, sprite.image.get(), sprite.depth.get(), 30001, 0);
        EXPECT_EQ(ScreenAt(10, 10), Background);
        EXPECT_EQ(DepthAt(10, 10), 0u);
        DrawWith(kind, 10, 10, sprite.image.get(), sprite.depth.get(), 30000, 0);
        EXPECT_EQ(ScreenAt(10, 10), 0xFF000001u);
        if (kind != Draw::Overlay) {
            EXPECT_EQ(uint16_t(DepthAt(10, 10)), 30000);
        }
    }
}

// One pixel drawn over one stored DepthBuffer pixel.
TEST_F(DrawTest, PixelRules) {
    struct Case {
        const char* name;
        Draw kind;
        uint32_t sprite;  // the frame pixel
        uint32_t m;       // its DepthImage pixel
        uint32_t stored;  // DepthBuffer before
        int depth, height;
        bool drawn;
        uint32_t after;  // DepthBuffer after
    };
    // In "level wraps", 0 + 15000 + 20000 = 35000 reads as -30536 in 16 signed bits, so it is
    // smaller than the stored 0x7FFF and is taken. In "smaller level kept", the new level 10 +
    // 15000 = 15010 loses to the stored 15006, yet the depth still becomes 20.
    const Case cases[] = {
        {"nearer passes", Draw::Sprite, 0xFF123456, DepthPixel(0, 2), DepthPixel(15000, 10), 10, 0,
         true, DepthPixel(15000, 12)},
        {"farther fails", Draw::Sprite, 0xFF123456, DepthPixel(0, 0), DepthPixel(15000, 11), 10, 0,
         false, DepthPixel(15000, 11)},
        {"equal depth passes", Draw::Sprite, 0xFF123456, DepthPixel(0, 0), DepthPixel(14000, 10),
         10, 0, true, DepthPixel(14000, 10)},
        {"smaller level kept", Draw::Sprite, 0xFF123456, DepthPixel(0, 0), DepthPixel(15006, 10),
         20, 10, true, DepthPixel(15006, 20)},
        {"smaller level taken", Draw::Sprite, 0xFF123456, DepthPixel(4, 0), DepthPixel(15006, 10),
         20, 3, true, DepthPixel(14999, 20)},
        {"signed depth compare", Draw::Sprite, 0xFF123456, DepthPixel(0, 0), DepthPixel(0, 0x8000),
         5, 0, true, DepthPixel(0, 5)},
        {"negative sum fails", Draw::Sprite, 0xFF123456, DepthPixel(0, 0xFFFF), DepthPixel(0, 5), 0,
         0, false, DepthPixel(0, 5)},
        {"depth sum wraps", Draw::Sprite, 0xFF123456, DepthPixel(0, 0xFFFF), DepthPixel(0x7FFF, 5),
         10, 0, true, DepthPixel(15000, 9)},
        {"level wraps, signed minimum", Draw::Sprite, 0xFF123456, DepthPixel(-20000, 0),
         DepthPixel(0x7FFF, 0), 0, 0, true, DepthPixel(35000, 0)},
        {"opaque magenta key", Draw::Sprite, 0xFFFF00FF, DepthPixel(0, 0), DepthPixel(0, 0), 9, 0,
         false, DepthPixel(0, 0)},
        {"clear magenta drawn", Draw::Sprite, 0x00FF00FF, DepthPixel(0, 0), DepthPixel(0, 0), 9, 0,
         true, DepthPixel(0, 9)},
        {"overlay keeps buffer", Draw::Overlay, 0xFF123456, DepthPixel(0, 0), DepthPixel(15000, 10),
         11, 0, true, DepthPixel(15000, 10)},
        {"overlay tested", Draw::Overlay, 0xFF123456, DepthPixel(0, 0), DepthPixel(15000, 10), 9, 0,
         false, DepthPixel(15000, 10)},
        {"stamp overwrites", Draw::Stamp, 0xFF123456, DepthPixel(1, 3), DepthPixel(100, 900), 6, 6,
         true, DepthPixel(15005, 9)},
        {"stamp negative depth", Draw::Stamp, 0xFF123456, DepthPixel(0, 7), DepthPixel(0, 900), -5,
         0, true, DepthPixel(15000, 7)},
        {"stamp skips key", Draw::Stamp, 0xFFFF00FF, DepthPixel(0, 7), DepthPixel(0, 900), 0, 0,
         false, DepthPixel(0, 900)},
    };
    // Drawn alone and as the fifth pixel of a row, so both the one-pixel and
    // the four-pixel paths meet every case.
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SelectVectorBuild(build);
        for (const int width : {1, 8, 13}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width) + " build " +
                             VectorBuildName(build));
                // The rest of the row is transparent, so the pixel under test shares its vector
                // step with skipped ones and a mask applied to the whole step would show.
                OwnedImage image = MakeImage32(width, 1, Clear);
                OwnedImage depth = MakeImage32(width, 1, 0);
                // Inside a vector step at width 8, in the one-pixel tail at 13.
                const int at = width == 1 ? 0 : width == 8 ? 4 : 12;
                At32(image.get(), at, 0) = c.sprite;
                At32(depth.get(), at, 0) = c.m;
                ClearScene(Background, 0);
                // This must follow ClearScene, which fills the whole DepthBuffer and would wipe
                // the stored value.
                DepthAt(20 + at, 30) = c.stored;
                DrawWith(c.kind, 20, 30, image.get(), depth.get(), c.depth, c.height);
                EXPECT_EQ(ScreenAt(20 + at, 30), c.drawn ? c.sprite : Background);
                EXPECT_EQ(DepthAt(20 + at, 30), c.after);
            }
        }
    }
}

// The height level is height + HeightBias kept to 16 bits, for any height:
// int32 extremes wrap like every other value.
TEST_F(DrawTest, HeightLevelsWrapAtSixteenBits) {
    struct Case {
        int32_t height;
        int16_t level;
    };
    // Only the low 16 bits of the height count. The largest int32 ends in 0xFFFF, or -1, giving
    // 14999; the smallest ends in 0, giving 15000; the largest less 14999 ends in -15000, giving
    // 0.
    const Case cases[] = {{std::numeric_limits<int32_t>::max(), 14999},
                          {std::numeric_limits<int32_t>::min(), 15000},
                          {std::numeric_limits<int32_t>::max() - 14999, 0}};
    OwnedImage image = MakeImage32(1, 1, 0xFF123456);
    OwnedImage depth = MakeImage32(1, 1, DepthPixel(0, 0));
    for (const Draw kind : {Draw::Sprite, Draw::Stamp}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.height) + (kind == Draw::Stamp ? " stamp" : " draw"));
            // A stored level of 0x7FFF is the largest signed value, so DrawSprite's minimum picks
            // the new level and both kinds can share one expected result.
            ClearScene(Background, DepthPixel(0x7FFF, 0));
            DrawWith(kind, 7, 9, image.get(), depth.get(), 40, c.height);
            EXPECT_EQ(DepthAt(7, 9), DepthPixel(c.level, 40));
        }
    }
}

TEST_F(DrawTest, SecondEqualDrawIsSeenAndLeavesTheBufferAlone) {
    NumberedSprite sprite(6, 3);
    ClearScene(Background, DepthPixel(HeightBias, 5));
    DrawSprite(50, 60, sprite.image.get(), sprite.depth.get(), 100, 4);
    const std::vector<uint32_t> depthAfterFirst = DepthCopy();
    // The picture is wiped but the depth kept, so the sprite can only come back if the second draw
    // passes on equal depth. The stored level stays at 15000, below the sprite's own 15004, both
    // times.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) ScreenAt(x, y) = Background;
    }
    DrawSprite(50, 60, sprite.image.get(), sprite.depth.get(), 100, 4);
    EXPECT_TRUE(SamePicture(DepthCopy(), depthAfterFirst));
    EXPECT_EQ(ScreenAt(55, 62), 0xFF000206u);
}

// Expects 640 * 480 pixels in row order. Each row is found through ImageRow32, so nothing here
// assumes that the image's rows follow each other in memory.
OwnedImage ImageOf(const std::vector<uint32_t>& pixels) {
    OwnedImage image = MakeImage32(640, 480, 0);
    for (int y = 0; y < 480; ++y)
        std::copy_n(pixels.begin() + y * 640, 640, ImageRow32(image.get(), y));
    return image;
}

// Random scenes with every kind of clipping, row lengths on both sides of the
// four-pixel step, and depths and levels close enough to mix passes and
// fails. Every other DrawSprite is drawn onto a surface of two images instead,
// kept to a few random rectangles, and must leave the screen alone.
TEST_F(DrawTest, MatchesThePixelByPixelRules) {
    // The fixed seed repeats the same scenes in each run of a build, so the round in a failure
    // message can be found again. Adding, removing or reordering a pick changes all the scenes
    // after it.
    std::mt19937 random(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    EachVectorBuild each;
    const std::vector<VectorBuild> builds = each.Builds();
    for (int round = 0; round < 240; ++round) {
        const Draw kind = Draw(round % 3);
        // The build changes every three rounds, so each one meets all three kinds of draw before
        // the next takes its turn.
        SelectVectorBuild(builds[size_t(round / 3) % builds.size()]);
        const int w = pick(1, 37), h = pick(1, 9);
        OwnedImage image = MakeImage32(w, h, 0);
        OwnedImage depth = MakeImage32(w, h, 0);
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                At32(image.get(), c, r) = pick(0, 3) == 0 ? Clear : uint32_t(random());
                At32(depth.get(), c, r) = DepthPixel(pick(-40, 40), pick(-8, 8));
            }
        }
        // Both ranges reach past the edges, so some sprites miss the screen entirely and others
        // are cut on one or two sides.
        const int x = pick(-w - 2, 645), y = pick(-h - 2, 482);
        // Every seventeenth round moves the depth to between 29990 and 30010, on both sides of the
        // limit.
        const int d = pick(-10, 10) + (round % 17 == 0 ? 30000 : 0), height = pick(-30, 30);
        // Random only where the sprite can land; the rest shows any stray write.
        std::vector<uint32_t> screen(640 * 480, Background), buffer(640 * 480, DepthPixel(3, 3));
        for (int yy = std::max(y, 0); yy < std::min(y + h, 480); ++yy) {
            for (int xx = std::max(x, 0); xx < std::min(x + w, 640); ++xx) {
                screen[yy * 640 + xx] = uint32_t(random());
                // Stored depths lie within 6 of d and the sprite's own within 8, so neighbouring
                // pixels mix passes and fails. A wider spread would leave few close comparisons.
                buffer[yy * 640 + xx] = DepthPixel(HeightBias + pick(-40, 40), d + pick(-6, 6));
            }
        }
        const bool onSurface = kind == Draw::Sprite && round % 2;
        RowSpans within;
        for (int k = pick(1, 3); onSurface && k > 0; --k) {
            // A right or bottom edge may fall one short of its left or top, so empty rectangles
            // are tried as well as ones that overlap or leave the screen.
            const int left = pick(x - 3, x + w + 1), top = pick(y - 3, y + h + 1);
            AddToRowSpans(&within,
                          {left, top, pick(left - 1, x + w + 3), pick(top - 1, y + h + 3)});
        }
        // The reference draws on the real screen and depth buffer. Its result is copied out and
        // the same scene loaded again, so the draw under test starts from identical pixels.
        LoadScene(screen, buffer);
        ReferenceDraw(kind, x, y, image.get(), depth.get(), d, height,
                      onSurface ? &within : nullptr);
        const std::vector<uint32_t> wantScreen = ScreenCopy(), wantDepth = DepthCopy();
        LoadScene(screen, buffer);
        if (onSurface) {
            OwnedImage colours = ImageOf(screen), depths = ImageOf(buffer);
            DrawSpriteOnSurface({colours.get(), depths.get()}, x, y, image.get(), depth.get(), d,
                                height, &within);
            ASSERT_TRUE(SamePicture(PixelsOf(colours.get()), wantScreen)) << "round " << round;
            ASSERT_TRUE(SamePicture(PixelsOf(depths.get()), wantDepth)) << "round " << round;
            // The screen still holds the loaded scene, so any pixel written there instead of onto
            // the surface shows up as a difference.
            ASSERT_TRUE(SamePicture(ScreenCopy(), screen)) << "round " << round;
            continue;
        }
        DrawWith(kind, x, y, image.get(), depth.get(), d, height);
        ASSERT_TRUE(SamePicture(ScreenCopy(), wantScreen)) << "round " << round;
        ASSERT_TRUE(SamePicture(DepthCopy(), wantDepth)) << "round " << round;
    }
}

TEST_F(DrawTest, NullImagesDrawNothing) {
    NumberedSprite sprite(2, 2);
    const std::vector<uint32_t> before = ScreenCopy();
    DrawSprite(0, 0, nullptr, sprite.depth.get(), 0, 0);
    StampSprite(0, 0, sprite.image.get(), nullptr, 0, 0);
    DrawSpriteOverlay(0, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(SamePicture(ScreenCopy(), before));
}

TEST_F(DrawTest, PlotPixel) {
    struct Case {
        const char* name;
        int x, y, depth;
        uint32_t stored;
        bool drawn;
    };
    // Here the stored depth is read as unsigned: 0x8000 is 32768 and beats 100, whereas DrawSprite
    // takes it as negative and would draw. Changing either comparison to match the other breaks a
    // case.
    const Case cases[] = {
        {"nearer", 5, 5, 11, DepthPixel(1, 10), true},
        {"equal", 5, 5, 10, DepthPixel(1, 10), true},
        {"farther", 5, 5, 9, DepthPixel(1, 10), false},
        {"stored depth read unsigned", 5, 5, 100, DepthPixel(1, 0x8000), false},
        {"large depth beats it", 5, 5, 0x8000, DepthPixel(1, 0x8000), true},
        {"negative depth", 5, 5, -1, DepthPixel(1, 0), false},
        {"x = width", 640, 5, 100, 0, false},
        {"x = -1", -1, 5, 100, 0, false},
        {"y = -1", 5, -1, 100, 0, false},
        {"y = height", 5, 480, 100, 0, false},
        {"last pixel", 639, 479, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene(Background, c.stored);
        const std::vector<uint32_t> depthBefore = DepthCopy();
        PlotPixel(c.x, c.y, c.depth, 0xFFABCDEF);
        const bool onScreen = c.x >= 0 && c.y >= 0 && c.x < 640 && c.y < 480;
        if (onScreen) {
            EXPECT_EQ(ScreenAt(c.x, c.y), c.drawn ? 0xFFABCDEFu : Background);
        }
        if (!c.drawn) {
            // The whole screen is searched, not just the target. A missing bounds check at x = 640
            // could put the colour at the start of the next row, where a look at one pixel would
            // not find it.
            const std::vector<uint32_t> screen = ScreenCopy();
            EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xFFABCDEFu), 0);
        }
        // Plotting tests against the depth but leaves it as it was, even when the pixel is drawn.
        EXPECT_TRUE(SamePicture(DepthCopy(), depthBefore));
    }
}

}  // namespace

namespace {

// A surface smaller than the screen clips a draw onto it as the screen's
// edges clip one onto the screen.
TEST_F(DrawTest, OnASurfaceClippedToItsImages) {
    NumberedSprite sprite(13, 5);
    // The 13 x 5 sprite on a 20 x 10 surface first fits whole, then is cut at the left and bottom,
    // then at the right and bottom. At x = 40 it misses the surface but still lands on the screen.
    for (const auto& [x, y] : {std::pair{3, 2}, {-4, 6}, {12, 8}, {40, 2}}) {
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        // The draws use depth 7 over a stored 7, so each opaque pixel passes and only clipping
        // matters. The stored level 0 is below the sprite's 15000, so a correct draw writes 7 back
        // and the depth image stays uniform.
        OwnedImage colours = MakeImage32(20, 10, Background), depths = MakeImage32(20, 10, 7);
        ClearScene(Background, 7);
        DrawSpriteOnSurface({colours.get(), depths.get()}, x, y, sprite.image.get(),
                            sprite.depth.get(), 7, 0, nullptr);
        DrawSprite(x, y, sprite.image.get(), sprite.depth.get(), 7, 0);
        std::vector<uint32_t> screen, buffer;
        // Only the screen's top-left 20 x 10 pixels are gathered, the part the surface stands for;
        // what the screen draw puts beyond them is not compared.
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 20; ++column) {
                screen.push_back(ScreenAt(column, row));
                buffer.push_back(DepthAt(column, row));
            }
        EXPECT_TRUE(SamePicture(PixelsOf(colours.get()), screen, 20));
        EXPECT_TRUE(SamePicture(PixelsOf(depths.get()), buffer, 20));
    }
}

// Rectangles added to a RowSpans join where they meet on a row; one that would
// make a row hold too many runs is refused there.
TEST(RowSpans, JoinMeetingRunsAndRefuseTooMany) {
    RowSpans spans;
    // Rectangles are given as left, top, right, bottom with the last two excluded, so this one
    // covers rows 0 and 1 and columns 10 to 19.
    EXPECT_TRUE(AddToRowSpans(&spans, {10, 0, 20, 2}));
    EXPECT_TRUE(AddToRowSpans(&spans, {30, 1, 40, 3}));
    EXPECT_TRUE(AddToRowSpans(&spans, {20, 1, 25, 2}));     // meets the first on row 1
    EXPECT_TRUE(AddToRowSpans(&spans, {-5, 478, 3, 490}));  // clipped to the screen
    // The lambda holds spans by reference, so each call reads the runs as they stand after the
    // latest addition.
    const auto runs = [&](int row) {
        std::vector<std::pair<int, int>> found;
        for (int k = 0; k < spans.count[row]; ++k)
            found.emplace_back(spans.left[row][k], spans.right[row][k]);
        return found;
    };
    using Runs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(runs(0), (Runs{{10, 20}}));
    EXPECT_EQ(runs(1), (Runs{{10, 25}, {30, 40}}));
    EXPECT_EQ(runs(2), (Runs{{30, 40}}));
    EXPECT_EQ(runs(3), Runs{});
    EXPECT_EQ(runs(479), (Runs{{0, 3}}));
    EXPECT_TRUE(AddToRowSpans(&spans, {0, 1, 100, 2}));  // swallows both runs of row 1
    EXPECT_EQ(runs(1), (Runs{{0, 100}}));
    // Gaps of five columns keep these runs from joining: 200 to 205, 210 to 215 and so on. They
    // must also end before column 400, where the next run goes, which holds while MaxRowSpans is
    // at most 21.
    for (int k = 0; k < MaxRowSpans - 1; ++k)
        EXPECT_TRUE(AddToRowSpans(&spans, {200 + 10 * k, 5, 205 + 10 * k, 6}));
    EXPECT_TRUE(AddToRowSpans(&spans, {400, 5, 401, 7}));  // the last run row 5 can take
    // Refusal works row by row: this rectangle covers rows 4 and 5, and only row 5 is full. The
    // call returns false, yet row 4 keeps its new run, so a false result does not mean that spans
    // is unchanged.
    EXPECT_FALSE(AddToRowSpans(&spans, {450, 4, 451, 6}));
    EXPECT_EQ(runs(4), (Runs{{450, 451}}));
    EXPECT_EQ(spans.count[5], MaxRowSpans);
    EXPECT_EQ(spans.right[5][MaxRowSpans - 1], 401);
    EXPECT_EQ(runs(6), (Runs{{400, 401}}));
}

}  // namespace
