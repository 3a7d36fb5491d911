// CastShadow: the column scans on hand-built columns, and the shared column
// walk against a plain per-pixel walk on random scenes, in every build of the
// walk the processor runs; the area CastShadows reports against the pixels
// that changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite_test_support.h"
#include "support/picture_compare.h"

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

constexpr PixelArea NoArea = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

std::string AreaText(PixelArea area) {
    char text[80];
    std::snprintf(text, sizeof text, "columns [%d, %d) of rows [%d, %d)", area.left, area.right,
                  area.top, area.bottom);
    return text;
}

// The bounding box of the screen pixels that differ; NoArea when none does.
PixelArea ChangedArea(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    const PictureDifference found = ComparePictures(after.data(), before.data(), 640, 480);
    return found.count != 0 ? found.area : NoArea;
}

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
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SelectVectorBuild(build);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(VectorBuildName(build)) + ": " + c.name);
            ClearScene(Grey, DepthPixel(20000, 5));
            for (const Stored& s : c.column) DepthAt(100, s.row) = s.pixel;
            const std::vector<uint32_t> depthBefore = DepthCopy();
            CastShadow(100, c.y, D, 2, shadow.get());
            std::vector<uint32_t> want(640 * 480, Grey);
            for (const int row : c.darkened) want[row * 640 + 100] = Darker;
            EXPECT_TRUE(SamePicture(ScreenCopy(), want));
            EXPECT_TRUE(SamePicture(DepthCopy(), depthBefore));
            // The area reported: the rows darkened, in column 100.
            LoadScene(std::vector<uint32_t>(640 * 480, Grey), depthBefore);
            PixelArea area = NoArea;
            const ShadowCaster caster = {100, c.y, D, 2, shadow.get()};
            CastShadows(&caster, 1, nullptr, &area);
            EXPECT_TRUE(SamePicture(ScreenCopy(), want));
            EXPECT_EQ(AreaText(area),
                      AreaText(ChangedArea(std::vector<uint32_t>(640 * 480, Grey), want)));
        }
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
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SelectVectorBuild(build);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(VectorBuildName(build)) + ", height " +
                         std::to_string(c.height));
            ClearScene(Grey, DepthPixel(20000, 5));
            DepthAt(100, 20) = DepthPixel(c.passedLevel, 300);
            DepthAt(100, 21) = DepthPixel(c.darkenedLevel, 300);
            CastShadow(100, 10, 300, c.height, shadow.get());
            EXPECT_EQ(ScreenAt(100, 20), Grey);
            EXPECT_EQ(ScreenAt(100, 21), Darker);
        }
    }
}

// Shadow row i looks for depth + i; overlapping shadows darken once per shadow.
TEST_F(ShadowTest, RowsLookForTheirOwnDepthAndShadowsStack) {
    OwnedImage shadow = MakeImage32(2, 3, 0xFF000000);
    At32(shadow.get(), 1, 1) = Clear;
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SCOPED_TRACE(VectorBuildName(build));
        SelectVectorBuild(build);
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
}

TEST_F(ShadowTest, ClipsColumnsAndSkipsRowsBelowTheScreen) {
    OwnedImage shadow = MakeImage32(4, 4, 0xFF000000);
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SCOPED_TRACE(VectorBuildName(build));
        SelectVectorBuild(build);
        ClearScene(Grey, DepthPixel(20000, 7));  // every pixel at depth 7
        CastShadow(-2, 478, 7, 0,
                   shadow.get());  // row 0 lands on 478, row 1 on 479 (depth 8: none)
        const std::vector<uint32_t> screen = ScreenCopy();
        EXPECT_EQ(screen[478 * 640 + 0], Darker);
        EXPECT_EQ(screen[478 * 640 + 1], Darker);
        EXPECT_EQ(screen[479 * 640 + 0], Darker);  // still in row 0's run
        EXPECT_EQ(std::count(screen.begin(), screen.end(), Darker), 4);
        ClearScene(Grey, DepthPixel(20000, 7));
        CastShadow(640, 0, 7, 0, shadow.get());
        CastShadow(-4, 0, 7, 0, shadow.get());
        CastShadow(0, 480, 7, 0, shadow.get());
        EXPECT_TRUE(SamePicture(ScreenCopy(), std::vector<uint32_t>(640 * 480, Grey)));
    }
}

// The area CastShadows reports is widened, never narrowed: a call that
// darkens nothing leaves it as it was, an empty one (wherever it lies) becomes
// what was darkened, and one that holds pixels already grows to cover both.
TEST_F(ShadowTest, DarkenedAreaWidensTheCallersArea) {
    OwnedImage shadow = MakeImage32(3, 2, 0xFF000000);
    const ShadowCaster caster = {100, 40, 7, 0, shadow.get()};
    struct Case {
        const char* name;
        uint32_t depth;  // of every DepthBuffer pixel
        PixelArea given, want;
    };
    const Case cases[] = {
        {"nothing darkened, empty", DepthPixel(20000, 9), NoArea, NoArea},
        {"nothing darkened, kept", DepthPixel(20000, 9), {5, 6, 7, 8}, {5, 6, 7, 8}},
        // Row 0 looks for depth 7 from row 40 on: the whole column below.
        {"empty", DepthPixel(20000, 7), NoArea, {100, 40, 103, 480}},
        {"empty elsewhere", DepthPixel(20000, 7), {0, 0, 0, 0}, {100, 40, 103, 480}},
        {"widened", DepthPixel(20000, 7), {5, 6, 7, 8}, {5, 6, 103, 480}},
        {"already covered", DepthPixel(20000, 7), {0, 0, 640, 480}, {0, 0, 640, 480}},
    };
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SelectVectorBuild(build);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(VectorBuildName(build)) + ": " + c.name);
            ClearScene(Grey, c.depth);
            PixelArea area = c.given;
            CastShadows(&caster, 1, nullptr, &area);
            EXPECT_EQ(AreaText(area), AreaText(c.want));
        }
    }
}

// Random scenes: depths near the shadow rows' depths, levels around the
// threshold, shadows from high above, from above the screen and at the bottom,
// at the screen's edges, and a second shadow over the first in the same call.
// Each build of the walk must give the per-pixel walk's pixels, with the
// summary and without, and CastShadows must report the bounding box of the
// pixels that changed.
TEST_F(ShadowTest, SharedColumnWalkMatchesThePerPixelWalk) {
    struct Kind {
        const char* name;
        int rounds;
        int wLo, wHi, hLo, hHi;
        bool everyHeight;  // heights hLo to hHi in turn rather than at random
    };
    const Kind kinds[] = {
        {"short", 116, 1, 30, 1, 14, false},
        // The mask walk holds at most 32 rows.
        {"up to the mask walk's rows and past them", 40, 1, 40, 15, 34, true},
        {"several mask strips", 12, 33, 130, 1, 32, false},
        {"too tall for the shared walk", 4, 1, 30, 1025, 1100, false},
        {"tall and wide: several strips", 5, 17, 70, 300, 1024, false},
        {"very wide", 5, 257, 400, 1, 14, false},
    };
    EachVectorBuild each;
    const std::vector<VectorBuild> builds = each.Builds();
    std::mt19937 random(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int round = 0;
    for (const Kind& kind : kinds) {
        for (int n = 0; n < kind.rounds; ++n, ++round) {
            const int w = pick(kind.wLo, kind.wHi);
            const int h = kind.everyHeight ? kind.hLo + n % (kind.hHi - kind.hLo + 1)
                                           : pick(kind.hLo, kind.hHi);
            OwnedImage shadow = MakeImage32(w, h, 0xFF000000);
            for (int i = 0; i < h; ++i) {
                for (int j = 0; j < w; ++j) {
                    if (pick(0, 4) == 0) At32(shadow.get(), j, i) = Clear;
                }
            }
            // Depths that wrap at 16 bits, or pass the largest signed depth
            // (where the summary cannot rule rows out) or come just short of it.
            int depth = pick(-5, 400);
            if (round % 10 == 0) depth += 65530;
            if (round % 10 == 5) depth = 32767 - h + pick(-2, 2);
            // Levels that wrap at 16 bits: height + HeightBias about 32767.
            const int height = round % 7 == 3 ? 32767 - HeightBias + pick(-3, 3) : pick(-3, 3);
            // At the right edge, where a vector of columns would pass it.
            const int x = round % 4 == 1 ? 640 - w + pick(-9, 3) : pick(-w, 640);
            const int y = h > 100          ? pick(-h, 100)
                          : round % 5 == 2 ? pick(-h - 2, 2)  // starting just above the screen
                                           : pick(-300, 485);
            const int spread = pick(0, 1) ? h + 3 : 3;
            // Random depths in the shadow's columns and two either side (a
            // walk straying out of its columns finds depths to darken there);
            // further out, a depth no row looks for.
            ClearScene(0, DepthPixel(HeightBias + 100, depth - 1000));
            for (int row = 0; row < 480; ++row) {
                for (int col = std::max(x - 2, 0); col < std::min(x + w + 2, 640); ++col) {
                    DepthAt(col, row) =
                        DepthPixel(HeightBias + height + pick(-2, 2), depth + pick(-2, spread));
                }
            }
            // Every pixel with some alpha, so that any pixel darkened changes.
            std::vector<uint32_t> screen(640 * 480, Grey);
            for (int row = 0; row < 480; ++row) {
                for (int col = std::max(x - 2, 0); col < std::min(x + w + 2, 640); ++col) {
                    screen[row * 640 + col] = uint32_t(random()) | 0x01000000u;
                }
            }
            auto loadScreen = [&] {
                for (int i = 0; i < 640 * 480; ++i) ScreenPixels()[i] = screen[i];
            };
            // A second shadow over the first, a little off it.
            const ShadowCaster casters[2] = {
                {x, y, depth, height, shadow.get()},
                {x + pick(-3, 3), y + pick(-3, 3), depth + pick(-1, 1), height, shadow.get()}};
            loadScreen();
            ReferenceShadow(x, y, depth, height, shadow.get());
            const std::vector<uint32_t> wantOne = ScreenCopy();
            ReferenceShadow(casters[1].x, casters[1].y, casters[1].depth, height, shadow.get());
            const std::vector<uint32_t> wantTwo = ScreenCopy();
            const std::string areaOne = AreaText(ChangedArea(screen, wantOne));
            const std::string areaTwo = AreaText(ChangedArea(screen, wantTwo));
            SummariseDepthBuffer(&Summary);
            for (const VectorBuild build : builds) {
                SelectVectorBuild(build);
                SCOPED_TRACE(std::string(kind.name) + ", round " + std::to_string(round) + ", " +
                             VectorBuildName(build));
                loadScreen();
                CastShadow(x, y, depth, height, shadow.get());
                ASSERT_TRUE(SamePicture(ScreenCopy(), wantOne));
                // The same cast passing over the rows the summary rules out.
                loadScreen();
                PixelArea area = NoArea;
                CastShadows(casters, 1, &Summary, &area);
                ASSERT_TRUE(SamePicture(ScreenCopy(), wantOne)) << "with the summary";
                EXPECT_EQ(AreaText(area), areaOne) << "with the summary";
                // Both shadows in one call, with the summary and without.
                for (const DepthSummary* summary :
                     {&Summary, static_cast<DepthSummary*>(nullptr)}) {
                    loadScreen();
                    area = NoArea;
                    CastShadows(casters, 2, summary, &area);
                    ASSERT_TRUE(SamePicture(ScreenCopy(), wantTwo))
                        << "two shadows, summary " << bool(summary);
                    EXPECT_EQ(AreaText(area), areaTwo) << "two shadows, summary " << bool(summary);
                }
            }
        }
    }
}

// On every build, every cell of the summary holds the least and greatest
// depth and the highest level of its band's 32 pixels on its row; summarising
// an area again after draws there gives the summary of the whole buffer, and
// copying an area from another summary brings back its cells.
TEST_F(ShadowTest, SummaryHoldsEachBandRowsExtremes) {
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    ClearScene(Grey, 0);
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
    const auto fill = [&] {
        for (int row = 0; row < 480; ++row)
            for (int col = 0; col < 640; ++col)
                DepthAt(col, row) = DepthPixel(pick(-40000, 40000), pick(-40000, 40000));
    };
    EachVectorBuild each;
    for (const VectorBuild build : each.Builds()) {
        SCOPED_TRACE(VectorBuildName(build));
        SelectVectorBuild(build);
        fill();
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
}

}  // namespace
