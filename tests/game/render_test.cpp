// Scene rendering: projection, frame restore, outline pulse, halo, outline
// edges, shadows and the depth of blocks in the air, on synthetic art.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game/projection.h"
#include "game/settled_layer.h"
#include "gfx/platform/headless/headless.h"
#include "screen_fixture.h"
#include "support/image_pixels.h"
#include "support/picture_compare.h"

using namespace screentest;

namespace {

class RenderTest : public SyntheticArtTest {
protected:
    static void Frame(double seconds = 0.01) {
        AdvanceHeadlessClock(seconds);
        RenderFrame();
    }
    static std::vector<uint32_t> Screen() {
        return std::vector<uint32_t>(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
    }
    static std::vector<uint32_t> Depths() { return PixelsOf(DepthBuffer); }
};

TEST(Projection, ReferencePoints) {
    struct Case {
        int a, h, b, x, y, depth;
    } cases[] = {
        {0, 6, 0, 60, 326, 336},    {20, 6, 0, 300, 206, 216},  {0, 6, 20, 300, 446, 456},
        {20, 6, 20, 540, 326, 336}, {-1, 6, -1, 36, 326, 336},  {21, 6, -1, 300, 194, 204},
        {-1, 6, 21, 300, 458, 468}, {21, 6, 21, 564, 326, 336}, {0, -250, 0, 60, 70, 336},
        {5, -250, 9, 228, 94, 360}, {5, 6, 9, 228, 350, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.a << ", " << c.b << ") at h " << c.h);
        EXPECT_EQ(ProjectX(c.a, c.h, c.b), c.x);
        EXPECT_EQ(ProjectY(c.a, c.h, c.b), c.y);
        EXPECT_EQ(ProjectDepth(c.a, c.h, c.b), c.depth);
    }
}

// Nothing of one frame survives into the next: an empty scene is exactly the
// background with the displays on top, on the screen and in the depth buffer.
TEST_F(RenderTest, EmptySceneIsBackgroundWithDisplays) {
    BoardCell(3, 4) = 2;
    FallingBlocks = {MakeBlock(7, 7, {{0, 0}, {1, 0}}, 3, -30)};
    CurrentBlockIndex = 0;
    Particles[0] = {300, 0, 300, 3.0, int32_t(0xFFFFFFFF), 0, 0, 0};
    Frame();
    ClearGameState();
    Frame();
    const std::vector<uint32_t> rendered = Screen();
    EXPECT_TRUE(SamePicture(
        Depths(), std::vector<uint32_t>(ScreenWidth * ScreenHeight, uint32_t(HeightBias) << 16)));

    LockScreen();
    PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
    DrawDisplays();
    UnlockScreen(-1, -1);
    EXPECT_TRUE(SamePicture(rendered, Screen()));
}

TEST_F(RenderTest, OutlinePulseStepsOncePerFrameAndHoldsItsEnds) {
    Frame(0.0005);  // the first half millisecond does not step
    EXPECT_EQ(OutlineGrey, 255);
    std::vector<int32_t> greys;
    for (int i = 0; i < 2 * 152 + 1; ++i) {
        Frame();
        greys.push_back(OutlineGrey);
    }
    EXPECT_EQ(std::vector<int32_t>(greys.begin(), greys.begin() + 3),
              (std::vector<int32_t>{255, 254, 253}));
    EXPECT_EQ(greys[75], 180);
    EXPECT_EQ(greys[76], 180);
    EXPECT_EQ(greys[77], 181);
    EXPECT_EQ(greys[151], 255);
    EXPECT_EQ(greys[152], 255);
    for (size_t i = 0; i < greys.size(); ++i) {
        EXPECT_GE(greys[i], 180);
        EXPECT_LE(greys[i], 255);
        if (i > 0) {
            EXPECT_LE(std::abs(greys[i] - greys[i - 1]), 1);
        }
        if (i + 152 < greys.size()) {
            EXPECT_EQ(greys[i], greys[i + 152]) << "frame " << i;
        }
    }
}

// A block over cell (5, 9) is depth-tested with that cell's depth whatever
// its height; the vertical slide moves its depth with it.
TEST_F(RenderTest, BlockDepthIgnoresHeightAndFollowsVerticalSlide) {
    struct Case {
        double height, slideX, slideY;
        int x, y;
        uint32_t depth;
    } cases[] = {
        {-250, 0, 0, 228, 94, 360},      {6, 0, 0, 228, 350, 360},
        {-100.5, 0, 0, 228, 244, 360},  // -100.5 rounds to -100
        {-100, 12.4, -6, 240, 238, 354}, {-100, -23.5, 5.5, 204, 250, 366},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "height " << c.height << " slides " << c.slideX << ", " << c.slideY);
        FallingBlock block = MakeBlock(5, 9, {{0, 0}}, 4, c.height);
        block.slideX = c.slideX;
        block.slideY = c.slideY;
        FallingBlocks = {block};
        Frame();
        EXPECT_EQ(Rgb(ScreenAt(c.x, c.y)), Rgb(TileColour(4)));
        EXPECT_EQ(Rgb(ScreenAt(c.x - 1, c.y)), Rgb(BackgroundColour));
        EXPECT_EQ(DepthAt(c.x, c.y) & 0xFFFF, c.depth);
        EXPECT_EQ(DepthAt(c.x, c.y + 5) & 0xFFFF, c.depth + 5);
    }
}

// The halo lies 2 pixels beyond the cell, shows only there, and leaves the
// depth buffer as it was; without a block under control it is not drawn.
TEST_F(RenderTest, HaloShowsAroundControlledBlockOnly) {
    FallingBlocks = {MakeBlock(5, 9, {{0, 0}}, 1, -100)};
    const int x = ProjectX(5, -100, 9), y = ProjectY(5, -100, 9);
    CurrentBlockIndex = 0;
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(x - 2, y - 2)), Rgb(GlowColour));
    EXPECT_EQ(Rgb(ScreenAt(x + TileW + 1, y + TileH + 1)), Rgb(GlowColour));
    EXPECT_EQ(Rgb(ScreenAt(x - 3, y)), Rgb(BackgroundColour));
    EXPECT_EQ(Rgb(ScreenAt(x, y)), Rgb(TileColour(1)));
    EXPECT_EQ(DepthAt(x - 2, y - 2), uint32_t(HeightBias) << 16);

    CurrentBlockIndex = -1;
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(x - 2, y - 2)), Rgb(BackgroundColour));
    EXPECT_EQ(Rgb(ScreenAt(x, y)), Rgb(TileColour(1)));
}

// Each synthetic edge frame k marks the pixel (2k, 0) of its place.
std::set<int> EdgesAt(int a, int b, const FallingBlock& block) {
    const int x = ProjectX(a, 17, b) + RoundEven(block.slideX) - 1;
    const int y = ProjectY(a, 17, b) + RoundEven(block.slideY) - 1;
    const uint32_t grey = uint32_t(OutlineGrey) * 0x010101u;
    std::set<int> edges;
    for (int k = 0; k < 4; ++k)
        if (Rgb(ScreenAt(x + 2 * k, y)) == grey) edges.insert(k);
    return edges;
}

TEST_F(RenderTest, OutlineEdgesFaceOutsideTheShape) {
    struct Case {
        const char* name;
        FallingBlock block;
        std::vector<std::pair<std::pair<int, int>, std::set<int>>> expected;  // board cell -> edges
    } cases[] = {
        {"single cell", MakeBlock(4, 4, {{3, 3}}, 2, -200), {{{7, 7}, {0, 1, 2, 3}}}},
        {"bar of five along the first index",
         MakeBlock(4, 4, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, 2, -200),
         {{{5, 7}, {0, 2, 3}},
          {{6, 7}, {0, 3}},
          {{7, 7}, {0, 3}},
          {{8, 7}, {0, 3}},
          {{9, 7}, {0, 1, 3}}}},
        {"square of four, slid",
         MakeBlock(10, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 5, -200),
         {{{10, 2}, {0, 2}}, {{11, 2}, {0, 1}}, {{10, 3}, {2, 3}}, {{11, 3}, {1, 3}}}},
    };
    cases[2].block.slideX = 11.6;
    cases[2].block.slideY = -6;
    // Shadows would fall on the outline too; these blocks cast none.
    TileSprites[2].shadowImage = TileSprites[5].shadowImage =
        Owned(CreateImage(TileW, TileH, std::nullopt, 32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FallingBlocks = {c.block};
        CurrentBlockIndex = 0;
        Frame();
        for (const auto& [cell, edges] : c.expected)
            EXPECT_EQ(EdgesAt(cell.first, cell.second, c.block), edges)
                << "cell " << cell.first << ", " << cell.second;
    }
}

// Shadows are cast after every block is drawn: the higher block's shadow
// darkens the lower block beneath it, whose own shadow darkens the settled
// cell below both. Nothing darkens the block that casts.
TEST_F(RenderTest, ShadowsFallOnLowerBlocksAndSettledCells) {
    BoardCell(5, 5) = 3;
    FallingBlocks = {MakeBlock(5, 5, {{0, 0}}, 1, -100), MakeBlock(5, 5, {{0, 0}}, 2, -50)};
    Frame();
    const int x = ProjectX(5, 6, 5) + 3;
    const auto halved = [](uint32_t colour) { return (colour >> 1) & 0x7F7F7F; };
    EXPECT_EQ(Rgb(ScreenAt(x, ProjectY(5, -100, 5) + 4)), Rgb(TileColour(1)));
    EXPECT_EQ(Rgb(ScreenAt(x, ProjectY(5, -50, 5) + 4)), halved(TileColour(2)));
    EXPECT_EQ(Rgb(ScreenAt(x, ProjectY(5, 6, 5) + 4)), halved(TileColour(3)));

    FallingBlocks.clear();
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(x, ProjectY(5, 6, 5) + 4)), Rgb(TileColour(3)));
}

// While the settled cells stay the same, a frame restores only the parts of
// the depth buffer the frame before drew on. Each frame's depth buffer must
// equal the one a frame drawn from a fresh restore gives: blocks that move,
// blocks partly off the screen, more blocks than the frame keeps areas for,
// and none.
TEST_F(RenderTest, DepthBufferOfEveryFrameIsAsIfRestoredWhole) {
    BoardCell(4, 6) = 3;
    BoardCell(12, 2) = 5;
    std::vector<FallingBlock> many;
    for (int i = 0; i < 40; ++i) many.push_back(MakeBlock(i % 20, i / 2, {{0, 0}}, 1 + i % 5, -i));
    const std::vector<std::vector<FallingBlock>> scenes = {
        {MakeBlock(3, 3, {{0, 0}, {1, 0}, {1, 1}}, 2, -120), MakeBlock(9, 4, {{0, 0}}, 4, -30)},
        {MakeBlock(4, 3, {{0, 0}, {1, 0}, {1, 1}}, 2, -100), MakeBlock(9, 6, {{0, 0}}, 4, -10)},
        {MakeBlock(-5, -5, {{0, 0}, {0, 1}}, 1, -400), MakeBlock(20, 20, {{0, 0}}, 5, 0)},
        many,
        {MakeBlock(12, 2, {{0, 0}, {1, 1}}, 3, -60)},
        {},
    };
    for (size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "scene " << i);
        FallingBlocks = scenes[i];
        CurrentBlockIndex = FallingBlocks.empty() ? -1 : 0;
        Frame();
        const std::vector<uint32_t> drawn = Depths();
        // A different board makes the next two frames restore everything.
        BoardCell(0, 0) = 1;
        Frame();
        BoardCell(0, 0) = 0;
        Frame();
        EXPECT_TRUE(Depths() == drawn);
    }
}

// The kept layer of settled cells follows the board cell by cell: after each
// frame it equals the static scene with every settled cell drawn afresh,
// through single cells, clusters, whole lines and cells at the board's edges
// put down and taken away.
TEST_F(RenderTest, KeptSettledLayerFollowsEveryBoardChange) {
    std::mt19937 random(77);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    // The static scene and the settled cells drawn on the screen and the
    // DepthBuffer, which are put back as they were.
    const auto afresh = [] {
        const std::vector<uint32_t> savedScreen = Screen(), savedDepth = Depths();
        PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
        PutImage(DepthBuffer, 0, 0, DepthBackground, PutOpaque);
        for (int b = PlayfieldSide - 1; b >= 0; --b)
            for (int a = 0; a < PlayfieldSide; ++a)
                if (BoardCell(a, b) > 0)
                    DrawSprite(ProjectX(a, 6, b), ProjectY(a, 6, b),
                               TileSprites[BoardCell(a, b)].image,
                               TileSprites[BoardCell(a, b)].depthImage, ProjectDepth(a, 6, b), 6);
        const auto drawn = std::make_pair(Screen(), Depths());
        std::copy(savedScreen.begin(), savedScreen.end(), ScreenPixels());
        for (int y = 0; y < ScreenHeight; ++y)
            std::copy_n(savedDepth.begin() + y * ScreenWidth, ScreenWidth,
                        ImageRow32(DepthBuffer, y));
        return drawn;
    };
    Frame();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int kind = round % 4;
        if (kind == 0) {  // a few single cells anywhere, edges included
            for (int k = pick(1, 4); k > 0; --k) BoardCell(pick(0, 20), pick(0, 20)) = pick(0, 5);
        } else if (kind == 1) {  // a cluster
            const int a0 = pick(0, 18), b0 = pick(0, 18);
            for (int a = a0; a < a0 + 3; ++a)
                for (int b = b0; b < b0 + 3; ++b) BoardCell(a, b) = pick(0, 5);
        } else {  // a whole line along either axis, filled or cleared
            const int line = pick(0, 20), code = pick(0, 5);
            for (int k = 0; k < PlayfieldSide; ++k)
                (kind == 2 ? BoardCell(line, k) : BoardCell(k, line)) = code;
        }
        Frame();
        ASSERT_NE(KeptSettledScreen(), nullptr);
        const auto [screen, depth] = afresh();
        EXPECT_TRUE(PixelsOf(KeptSettledScreen()) == screen);
        EXPECT_TRUE(PixelsOf(KeptSettledDepth()) == depth);
    }
}

// The panels stay on the screen from frame to frame: over a block in the air
// that reaches into them, in the frame it does and in the next, and with
// nothing of an old preview cell left where the panel lets the scene show.
TEST_F(RenderTest, PanelsStayOnTopAndLeaveNothingBehind) {
    for (int y = 30; y < 40; ++y)  // a hole in the next-block panel, under preview cell [3][1]
        for (int x = 28; x < 48; ++x) ImageRow32(NextBlockPanel, y)[x] = OpaqueMask;
    ForgetDisplayLayers();  // the panel was changed in place
    const uint32_t panel = Rgb(ImageRow32(NextBlockPanel, 0)[0]);
    const int holeX = 10 + 40, holeY = 10 + 35;
    NextBlock.cells[3][1] = 4;
    Frame();
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(holeX, holeY)), Rgb(TileColour(4)));
    NextBlock.cells[3][1] = 0;
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(holeX, holeY)), Rgb(BackgroundColour));
    // A block at (60, 30), inside the panel, which lies on top of it.
    FallingBlocks = {MakeBlock(0, 0, {{0, 0}}, 1, 30 - ProjectY(0, 0, 0))};
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_EQ(Rgb(ScreenAt(62, 32)), panel) << "frame " << frame;
    }
    FallingBlocks.clear();
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(62, 32)), panel);
    EXPECT_EQ(Rgb(ScreenAt(62, 75)), Rgb(BackgroundColour));  // below the panel
    // The ranked table panel lets the scene show through a notch where the
    // unranked one is opaque: turning to it leaves none of the old panel there.
    for (int y = 150; y < 160; ++y)
        for (int x = 140; x < 150; ++x) ImageRow32(ScorePanelRanked, y)[x] = OpaqueMask;
    ForgetDisplayLayers();
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(480 + 145, 10 + 155)), Rgb(ImageRow32(ScorePanel, 155)[145]));
    PlayerEntry = 4;
    ScoreTable[4] = {"You", 1100, 0.0};
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(480 + 145, 10 + 155)), Rgb(BackgroundColour));
    EXPECT_EQ(Rgb(ScreenAt(480 + 5, 10 + 155)), Rgb(ImageRow32(ScorePanelRanked, 155)[5]));
}

// Settled cells are drawn at their settled place; an out-of-range index of
// the block under control draws no outline rather than read past the list.
TEST_F(RenderTest, SettledCellsAndStaleControlIndex) {
    BoardCell(0, 0) = 5;
    BoardCell(20, 20) = 1;
    FallingBlocks = {MakeBlock(7, 7, {{0, 0}}, 2, -200)};
    CurrentBlockIndex = 3;
    Frame();
    EXPECT_EQ(Rgb(ScreenAt(60, 326)), Rgb(TileColour(5)));
    EXPECT_EQ(Rgb(ScreenAt(540 + TileW - 1, 326 + TileH - 1)), Rgb(TileColour(1)));
    EXPECT_EQ(Rgb(ScreenAt(ProjectX(7, -200, 7), ProjectY(7, -200, 7))), Rgb(TileColour(2)));
}

}  // namespace
