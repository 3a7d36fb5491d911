// CastShadow: the column scans on hand-built columns, and the shared column
// walk against a plain per-pixel walk on random scenes.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite_test_support.h"

namespace {

constexpr uint32_t Clear = 0xFFFF00FF;
constexpr uint32_t Grey = 0xFF808080;
constexpr uint32_t Darker = 0x00404040;  // Grey halved, alpha dropped

// Each shadow pixel walks its own column, exactly as the rule reads.
void ReferenceShadow(int x, int y, int depth, int height, const ImageBuffer* shadow) {
    const int w = int(shadow->width), h = int(shadow->height);
    if (x >= 640 || x + w <= 0 || y >= 480) return;
    const int16_t level = int16_t(height + HeightBias);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const int cx = x + j;
            if (cx < 0 || cx >= 640) continue;
            if (At32(const_cast<ImageBuffer*>(shadow), j, i) == Clear) continue;
            int r = y + i;
            if (r >= 480) continue;
            if (r < 0) r = 0;
            bool flag = false;
            for (; r < 480; ++r) {
                const uint32_t b = DepthAt(cx, r);
                if (uint16_t(b) == uint16_t(depth + i)) {
                    if (int16_t(b >> 16) >= level) {
                        uint32_t& p = ScreenAt(cx, r);
                        p = (p >> 1) & 0x7F7F7F;
                        flag = true;
                    }
                } else if (flag) {
                    break;
                }
            }
        }
    }
}

using ShadowTest = EngineTest;

DepthSummary Summary;  // too large for the stack

// One shadow pixel over column 100; the column's depth pixels are set per case.
TEST_F(ShadowTest, ColumnScans) {
    struct Stored {
        int row;
        uint32_t pixel;
    };
    struct Case {
        const char* name;
        int y;
        std::vector<Stored> column;
        std::vector<int> darkened;
    };
    const int D = 300;  // shadow depth; the caster's height is 2, so levels >= 15002 are darkened
    const Case cases[] = {
        {"matching run",
         10,
         {{20, DepthPixel(15002, D)}, {21, DepthPixel(15010, D)}, {22, DepthPixel(15002, D + 1)}},
         {20, 21}},
        {"level below passed over, run goes on",
         10,
         {{19, DepthPixel(15001, D)},
          {20, DepthPixel(15003, D)},
          {21, DepthPixel(14000, D)},
          {22, DepthPixel(15003, D)},
          {23, DepthPixel(15003, D + 7)},
          {24, DepthPixel(15003, D)}},
         {20, 22}},
        {"low level alone does not end the walk",
         10,
         {{15, DepthPixel(15001, D)}, {16, DepthPixel(15001, D + 1)}, {40, DepthPixel(15002, D)}},
         {40}},
        {"rows above the start are not looked at", 30, {{29, DepthPixel(15002, D)}}, {}},
        {"start row itself", 30, {{30, DepthPixel(15002, D)}}, {30}},
        {"caster above the screen scans from row 0", -50, {{0, DepthPixel(15002, D)}}, {0}},
        {"no matching depth", 10, {{20, DepthPixel(15002, D - 1)}}, {}},
        {"match at the bottom row", 10, {{479, DepthPixel(20000, D)}}, {479}},
        {"signed level compare", 10, {{20, DepthPixel(-2, D)}}, {}},
    };
    OwnedImage shadow = MakeImage32(1, 1, 0xFF000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene(Grey, DepthPixel(20000, 5));
        for (const Stored& s : c.column) DepthAt(100, s.row) = s.pixel;
        const std::vector<uint32_t> depthBefore = DepthCopy();
        CastShadow(100, c.y, D, 2, shadow.get());
        std::vector<uint32_t> want(640 * 480, Grey);
        for (const int row : c.darkened) want[row * 640 + 100] = Darker;
        EXPECT_EQ(ScreenCopy(), want);
        EXPECT_EQ(DepthCopy(), depthBefore);
    }
}

// The lowest level darkened is height + HeightBias kept to 16 bits, also for
// heights at the int32 limits (the maximum wraps to 14999, the minimum to 15000).
TEST_F(ShadowTest, CasterLevelWrapsAtSixteenBits) {
    struct Case {
        int32_t height;
        int darkenedLevel, passedLevel;
    };
    const Case cases[] = {{std::numeric_limits<int32_t>::max(), 14999, 14998},
                          {std::numeric_limits<int32_t>::min(), 15000, 14999}};
    OwnedImage shadow = MakeImage32(1, 1, 0xFF000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ClearScene(Grey, DepthPixel(20000, 5));
        DepthAt(100, 20) = DepthPixel(c.passedLevel, 300);
        DepthAt(100, 21) = DepthPixel(c.darkenedLevel, 300);
        CastShadow(100, 10, 300, c.height, shadow.get());
        EXPECT_EQ(ScreenAt(100, 20), Grey);
        EXPECT_EQ(ScreenAt(100, 21), Darker);
    }
}

// Shadow row i looks for depth + i; overlapping shadows darken once per shadow.
TEST_F(ShadowTest, RowsLookForTheirOwnDepthAndShadowsStack) {
    OwnedImage shadow = MakeImage32(2, 3, 0xFF000000);
    At32(shadow.get(), 1, 1) = Clear;
    ClearScene(Grey, DepthPixel(20000, 0));
    DepthAt(10, 50) = DepthPixel(20000, 101);  // row 1, column 0
    DepthAt(11, 50) = DepthPixel(20000, 101);  // row 1, column 1: transparent there
    DepthAt(11, 60) = DepthPixel(20000, 102);  // row 2, column 1
    CastShadow(10, 20, 100, 0, shadow.get());
    EXPECT_EQ(ScreenAt(10, 50), Darker);
    EXPECT_EQ(ScreenAt(11, 50), Grey);
    EXPECT_EQ(ScreenAt(11, 60), Darker);
    CastShadow(10, 20, 100, 0, shadow.get());
    EXPECT_EQ(ScreenAt(10, 50), 0x00202020u);
}

TEST_F(ShadowTest, ClipsColumnsAndSkipsRowsBelowTheScreen) {
    OwnedImage shadow = MakeImage32(4, 4, 0xFF000000);
    ClearScene(Grey, DepthPixel(20000, 7));   // every pixel at depth 7
    CastShadow(-2, 478, 7, 0, shadow.get());  // row 0 lands on 478, row 1 on 479 (depth 8: none)
    const std::vector<uint32_t> screen = ScreenCopy();
    EXPECT_EQ(screen[478 * 640 + 0], Darker);
    EXPECT_EQ(screen[478 * 640 + 1], Darker);
    EXPECT_EQ(screen[479 * 640 + 0], Darker);  // still in row 0's run
    EXPECT_EQ(std::count(screen.begin(), screen.end(), Darker), 4);
    ClearScene(Grey, DepthPixel(20000, 7));
    CastShadow(640, 0, 7, 0, shadow.get());
    CastShadow(-4, 0, 7, 0, shadow.get());
    CastShadow(0, 480, 7, 0, shadow.get());
    EXPECT_EQ(ScreenCopy(), std::vector<uint32_t>(640 * 480, Grey));
}

// Random scenes: depths near the shadow rows' depths, levels around the
// threshold, shadows from high above, from above the screen and at the bottom.
TEST_F(ShadowTest, SharedColumnWalkMatchesThePerPixelWalk) {
    std::mt19937 random(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 130; ++round) {
        // Rounds 116-119 use a shadow taller than the shared walk keeps state
        // for; the last ten, shadows whose columns are walked in several strips
        // (tall and wide, or very wide).
        const bool tall = round >= 116 && round < 120;
        const bool strips = round >= 120;
        const bool tallStrips = strips && round % 2 == 0;
        const int w = !strips ? pick(1, 30) : tallStrips ? pick(17, 70) : pick(257, 400);
        const int h = tall ? pick(1025, 1100) : tallStrips ? pick(300, 1024) : pick(1, 14);
        OwnedImage shadow = MakeImage32(w, h, 0xFF000000);
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) {
                if (pick(0, 4) == 0) At32(shadow.get(), j, i) = Clear;
            }
        }
        const int depth = pick(-5, 400) + (round % 10 == 0 ? 65530 : 0);
        const int height = pick(-3, 3);
        const int x = pick(-w, 640), y = h > 100 ? pick(-h, 100) : pick(-300, 485);
        const int spread = pick(0, 1) ? h + 3 : 3;
        // Random depths in the shadow's columns and two either side (a walk
        // straying out of its columns finds depths to darken there); further
        // out, a depth no row looks for.
        ClearScene(0, DepthPixel(HeightBias + 100, depth - 1000));
        for (int row = 0; row < 480; ++row) {
            for (int col = std::max(x - 2, 0); col < std::min(x + w + 2, 640); ++col) {
                DepthAt(col, row) =
                    DepthPixel(HeightBias + height + pick(-2, 2), depth + pick(-2, spread));
            }
        }
        std::vector<uint32_t> screen(640 * 480, Grey);
        for (int row = 0; row < 480; ++row) {
            for (int col = std::max(x - 2, 0); col < std::min(x + w + 2, 640); ++col) {
                screen[row * 640 + col] = uint32_t(random());
            }
        }
        auto loadScreen = [&] {
            for (int i = 0; i < 640 * 480; ++i) ScreenPixels()[i] = screen[i];
        };
        loadScreen();
        ReferenceShadow(x, y, depth, height, shadow.get());
        const std::vector<uint32_t> want = ScreenCopy();
        loadScreen();
        CastShadow(x, y, depth, height, shadow.get());
        ASSERT_EQ(ScreenCopy(), want) << "round " << round;
        // The same cast passing over the rows the summary rules out.
        loadScreen();
        SummariseDepthBuffer(&Summary);
        const ShadowCaster caster = {x, y, depth, height, shadow.get()};
        CastShadows(&caster, 1, &Summary);
        ASSERT_EQ(ScreenCopy(), want) << "round " << round << ", with the summary";
    }
}

// Every cell of the summary holds the least and greatest depth and the
// highest level of its band's 32 pixels on its row; summarising an area again
// after draws there gives the summary of the whole buffer, and copying an area
// from another summary brings back its cells.
TEST_F(ShadowTest, SummaryHoldsEachBandRowsExtremes) {
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    ClearScene(Grey, 0);
    for (int row = 0; row < 480; ++row)
        for (int col = 0; col < 640; ++col)
            DepthAt(col, row) = DepthPixel(pick(-40000, 40000), pick(-40000, 40000));
    const auto expectWhole = [](const DepthSummary& summary) {
        ASSERT_EQ(summary.bands, 20);
        ASSERT_EQ(summary.rows, 480);
        for (int band = 0; band < 20; ++band) {
            for (int row = 0; row < 480; ++row) {
                int16_t least = INT16_MAX, most = INT16_MIN, highest = INT16_MIN;
                for (int col = band * 32; col < band * 32 + 32; ++col) {
                    least = std::min(least, int16_t(DepthAt(col, row)));
                    most = std::max(most, int16_t(DepthAt(col, row)));
                    highest = std::max(highest, int16_t(DepthAt(col, row) >> 16));
                }
                ASSERT_EQ(summary.leastDepth[band][row], least) << band << ", " << row;
                ASSERT_EQ(summary.mostDepth[band][row], most) << band << ", " << row;
                ASSERT_EQ(summary.highestLevel[band][row], highest) << band << ", " << row;
            }
        }
    };
    SummariseDepthBuffer(&Summary);
    expectWhole(Summary);
    static DepthSummary before;
    before = Summary;
    for (int row = 100; row < 130; ++row)
        for (int col = 70; col < 75; ++col) DepthAt(col, row) = DepthPixel(32767, -32768);
    SummariseDepthArea(&Summary, {70, 100, 75, 130});
    expectWhole(Summary);
    CopySummaryArea(&Summary, before, {70, 100, 75, 130});
    EXPECT_EQ(Summary.highestLevel[2][110], before.highestLevel[2][110]);
    EXPECT_EQ(Summary.leastDepth[2][110], before.leastDepth[2][110]);
}

}  // namespace
