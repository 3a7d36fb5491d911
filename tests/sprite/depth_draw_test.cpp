// Depth-tested sprite draws and PlotPixel: clipping, the depth limit, the
// per-pixel rules, and the four-pixel row kernels against a one-pixel reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "sprite/depth.h"
#include "sprite/engine.h"
#include "sprite_test_support.h"

namespace {

constexpr uint32_t Clear = 0xFFFF00FF;
constexpr uint32_t Background = 0xFF000000;

enum class Draw { Sprite, Overlay, Stamp };

// DrawSprite, or DrawSpriteWithin when within is given.
void DrawWith(Draw kind, int x, int y, const ImageBuffer* image, const ImageBuffer* depthImage,
              int depth, int height, const PixelArea* within = nullptr) {
    switch (kind) {
        case Draw::Sprite:
            if (within)
                DrawSpriteWithin(x, y, image, depthImage, depth, height, within);
            else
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

// The draws written straight from their per-pixel rules, one pixel at a time;
// pixels outside within, when given, are left alone.
void ReferenceDraw(Draw kind, int x, int y, const ImageBuffer* image, const ImageBuffer* depthImage,
                   int depth, int height, const PixelArea* within = nullptr) {
    if (depth > DepthLimit) return;
    if (kind == Draw::Stamp && depth < 0) depth = 0;
    for (int row = 0; row < int(image->height); ++row) {
        for (int col = 0; col < int(image->width); ++col) {
            const int sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
            if (within && (sx < within->left || sx >= within->right || sy < within->top ||
                           sy >= within->bottom))
                continue;
            const uint32_t s = At32(const_cast<ImageBuffer*>(image), col, row);
            if (s == Clear) continue;
            const uint32_t m = At32(const_cast<ImageBuffer*>(depthImage), col, row);
            uint32_t& b = DepthAt(sx, sy);
            const int16_t d = int16_t(uint16_t(m) + depth);
            const int16_t level = int16_t(height + HeightBias - int16_t(m >> 16));
            if (kind != Draw::Stamp) {
                if (d < int16_t(uint16_t(b))) continue;
                if (kind == Draw::Sprite) b = DepthPixel(std::min(level, int16_t(b >> 16)), d);
            } else {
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
            for (int c = 0; c < w; ++c) At32(image.get(), c, r) = 0xFF000000u + (r << 8) + c + 1;
        }
    }
};

using DrawTest = EngineTest;

TEST_F(DrawTest, WidestKernelIsActiveAtStart) {
    const SpriteKernel atStart = ActiveSpriteKernel();
    EachKernel each;
    const std::vector<SpriteKernel> kernels = each.Kernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front(), SpriteKernel::Scalar);
    EXPECT_EQ(atStart, kernels.back());
}

TEST_F(DrawTest, ClipsAtEveryScreenEdge) {
    struct Case {
        const char* name;
        int x, y;
    };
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
            ClearScene(Background, 0);
            DrawWith(kind, c.x, c.y, sprite.image.get(), sprite.depth.get(), 0, 0);
            int drawn = 0;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const int64_t col = int64_t(x) - c.x, row = int64_t(y) - c.y;
                    const bool inside = col >= 0 && col < 5 && row >= 0 && row < 4;
                    const uint32_t want =
                        inside ? 0xFF000000u + uint32_t((row << 8) + col + 1) : Background;
                    if (ScreenAt(x, y) != want) {
                        ADD_FAILURE() << "pixel " << x << "," << y;
                        return;
                    }
                    drawn += inside;
                }
            }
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
    EachKernel each;
    for (const SpriteKernel kernel : each.Kernels()) {
        SelectSpriteKernel(kernel);
        for (const int width : {1, 8, 13}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width) + " kernel " +
                             std::to_string(int(kernel)));
                OwnedImage image = MakeImage32(width, 1, Clear);
                OwnedImage depth = MakeImage32(width, 1, 0);
                // Inside a vector step at width 8, in the one-pixel tail at 13.
                const int at = width == 1 ? 0 : width == 8 ? 4 : 12;
                At32(image.get(), at, 0) = c.sprite;
                At32(depth.get(), at, 0) = c.m;
                ClearScene(Background, 0);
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
    const Case cases[] = {{std::numeric_limits<int32_t>::max(), 14999},
                          {std::numeric_limits<int32_t>::min(), 15000},
                          {std::numeric_limits<int32_t>::max() - 14999, 0}};
    OwnedImage image = MakeImage32(1, 1, 0xFF123456);
    OwnedImage depth = MakeImage32(1, 1, DepthPixel(0, 0));
    for (const Draw kind : {Draw::Sprite, Draw::Stamp}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.height) + (kind == Draw::Stamp ? " stamp" : " draw"));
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
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) ScreenAt(x, y) = Background;
    }
    DrawSprite(50, 60, sprite.image.get(), sprite.depth.get(), 100, 4);
    EXPECT_EQ(DepthCopy(), depthAfterFirst);
    EXPECT_EQ(ScreenAt(55, 62), 0xFF000206u);
}

// Random scenes with every kind of clipping (by the screen's edges and, for
// every other DrawSprite, by an area it must stay within), row lengths on both
// sides of the four-pixel step, and depths and levels close enough to mix
// passes and fails.
TEST_F(DrawTest, MatchesThePixelByPixelRules) {
    std::mt19937 random(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    EachKernel each;
    const std::vector<SpriteKernel> kernels = each.Kernels();
    for (int round = 0; round < 240; ++round) {
        const Draw kind = Draw(round % 3);
        SelectSpriteKernel(kernels[size_t(round / 3) % kernels.size()]);
        const int w = pick(1, 37), h = pick(1, 9);
        OwnedImage image = MakeImage32(w, h, 0);
        OwnedImage depth = MakeImage32(w, h, 0);
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                At32(image.get(), c, r) = pick(0, 3) == 0 ? Clear : uint32_t(random());
                At32(depth.get(), c, r) = DepthPixel(pick(-40, 40), pick(-8, 8));
            }
        }
        const int x = pick(-w - 2, 645), y = pick(-h - 2, 482);
        const int d = pick(-10, 10) + (round % 17 == 0 ? 30000 : 0), height = pick(-30, 30);
        // Random only where the sprite can land; the rest shows any stray write.
        std::vector<uint32_t> screen(640 * 480, Background), buffer(640 * 480, DepthPixel(3, 3));
        for (int yy = std::max(y, 0); yy < std::min(y + h, 480); ++yy) {
            for (int xx = std::max(x, 0); xx < std::min(x + w, 640); ++xx) {
                screen[yy * 640 + xx] = uint32_t(random());
                buffer[yy * 640 + xx] = DepthPixel(HeightBias + pick(-40, 40), d + pick(-6, 6));
            }
        }
        const int left = pick(x - 3, x + w + 1), top = pick(y - 3, y + h + 1);
        const PixelArea area = {left, top, pick(left - 1, x + w + 3), pick(top - 1, y + h + 3)};
        const PixelArea* within = kind == Draw::Sprite && round % 2 ? &area : nullptr;
        LoadScene(screen, buffer);
        ReferenceDraw(kind, x, y, image.get(), depth.get(), d, height, within);
        const std::vector<uint32_t> wantScreen = ScreenCopy(), wantDepth = DepthCopy();
        LoadScene(screen, buffer);
        DrawWith(kind, x, y, image.get(), depth.get(), d, height, within);
        ASSERT_EQ(ScreenCopy(), wantScreen) << "round " << round;
        ASSERT_EQ(DepthCopy(), wantDepth) << "round " << round;
    }
}

TEST_F(DrawTest, NullImagesDrawNothing) {
    NumberedSprite sprite(2, 2);
    const std::vector<uint32_t> before = ScreenCopy();
    DrawSprite(0, 0, nullptr, sprite.depth.get(), 0, 0);
    StampSprite(0, 0, sprite.image.get(), nullptr, 0, 0);
    DrawSpriteOverlay(0, 0, nullptr, nullptr, 0);
    EXPECT_EQ(ScreenCopy(), before);
}

TEST_F(DrawTest, PlotPixel) {
    struct Case {
        const char* name;
        int x, y, depth;
        uint32_t stored;
        bool drawn;
    };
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
            const std::vector<uint32_t> screen = ScreenCopy();
            EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xFFABCDEFu), 0);
        }
        EXPECT_EQ(DepthCopy(), depthBefore);
    }
}

}  // namespace

namespace {

std::vector<uint32_t> ImagePixelsOf(const ImageBuffer* image) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < int(image->height); ++y)
        pixels.insert(pixels.end(), ImageRow32(image, y), ImageRow32(image, y) + image->width);
    return pixels;
}

// A draw onto a surface of two images is the draw onto the screen and the
// DepthBuffer, clipped to the images' size, and leaves the screen alone.
TEST_F(DrawTest, OnASurfaceAsOnTheScreen) {
    NumberedSprite sprite(13, 5);
    const PixelArea within = {2, 1, 15, 9};
    struct Case {
        const char* name;
        int x, y;
        const PixelArea* within;
    } cases[] = {{"inside", 3, 2, nullptr},
                 {"over the edges", -4, 6, nullptr},
                 {"within an area", 0, 0, &within},
                 {"outside", 40, 2, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedImage colours = MakeImage32(20, 10, Background), depths = MakeImage32(20, 10, 7);
        ClearScene(Background, 7);
        DrawSpriteOnSurface({colours.get(), depths.get()}, c.x, c.y, sprite.image.get(),
                            sprite.depth.get(), 7, 0, c.within);
        EXPECT_EQ(ScreenCopy(), std::vector<uint32_t>(640 * 480, Background));
        DrawSpriteWithin(c.x, c.y, sprite.image.get(), sprite.depth.get(), 7, 0, c.within);
        std::vector<uint32_t> screen, buffer;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                screen.push_back(ScreenAt(x, y));
                buffer.push_back(DepthAt(x, y));
            }
        EXPECT_EQ(ImagePixelsOf(colours.get()), screen);
        EXPECT_EQ(ImagePixelsOf(depths.get()), buffer);
    }
}

}  // namespace
