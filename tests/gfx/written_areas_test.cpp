// Written areas of the screen: the tile mask they are kept in, and
// RestoreWrittenAreas putting a scene back over exactly what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/image.h"
#include "gfx/platform/backend.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/tile_mask.h"
#include "support/headless_page.h"

namespace {

// Tests tile marking first on a bare TileMask, then through the headless page. The mask test feeds
// areas to MarkTiles and compares the merged runs it reads back. The page test starts from a scene
// shown with no marks left, writes to the page by one route at a time, and expects
// RestoreWrittenAreas to bring back the page and then the window. Its cases share one page, so
// each has to leave it equal to the scene for the next.
constexpr PixelArea WholeScreen = {0, 0, ScreenWidth, ScreenHeight};

std::vector<PixelArea> Runs(const TileMask& mask) {
    std::vector<PixelArea> runs;
    ForEachTileRun(mask, [&](PixelArea run) { runs.push_back(run); });
    return runs;
}

TEST(TileMask, MarksTheTilesAnAreaTouchesClippedToTheScreen) {
    // Areas are left, top, right, bottom, with right and bottom exclusive. A tile is 16 x 8
    // pixels: {15, 7, 17, 9} covers columns 15 and 16 and rows 7 and 8, so it touches four tiles.
    // Runs merge along a tile row but not down, which makes two runs.
    struct Case {
        const char* name;
        std::vector<PixelArea> marked;
        std::vector<PixelArea> runs;
    } cases[] = {
        {"one pixel", {{0, 0, 1, 1}}, {{0, 0, 16, 8}}},
        {"across a corner of four tiles", {{15, 7, 17, 9}}, {{0, 0, 32, 8}, {0, 8, 32, 16}}},
        {"off the top left", {{-10, -10, 5, 5}}, {{0, 0, 16, 8}}},
        {"off the bottom right", {{630, 475, 700, 500}}, {{624, 472, 640, 480}}},
        {"whole width", {{-1, 0, 641, 3}}, {{0, 0, 640, 8}}},
        {"empty", {{5, 5, 5, 9}, {5, 5, 9, 5}}, {}},
        {"outside", {{640, 0, 700, 10}, {0, -9, 10, 0}}, {}},
        {"apart in one row", {{0, 0, 1, 1}, {40, 0, 41, 1}}, {{0, 0, 16, 8}, {32, 0, 48, 8}}},
        {"side by side make one run", {{0, 0, 1, 1}, {16, 0, 17, 1}}, {{0, 0, 32, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMask mask;
        for (const PixelArea& area : c.marked) MarkTiles(&mask, area);
        EXPECT_EQ(Runs(mask), c.runs);
        EXPECT_EQ(AnyTileIn(mask, WholeScreen), !c.runs.empty());
        for (const PixelArea& run : c.runs)
            EXPECT_TRUE(AnyTileIn(mask, {run.right - 1, run.bottom - 1, run.right, run.bottom}));
        EXPECT_FALSE(AnyTileIn(mask, {0, 400, 640, 464}));  // no case marks these rows
    }
    TileMask all;
    MarkAllTiles(&all);
    EXPECT_EQ(Runs(all).size(), size_t(TileRows));
    ClearTiles(&all);
    EXPECT_FALSE(AnyTileIn(all, WholeScreen));
}

class WrittenAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsurePageOpen();
        scene = CreateImage(ScreenWidth, ScreenHeight, 0xFF203040u, 32);
        // Neighbouring pixels differ, so a restore shifted by one column or row shows. The largest
        // sum, 639 + 479 = 1118, does not carry into the alpha byte.
        for (uint32_t y = 0; y < scene->height; ++y)
            for (uint32_t x = 0; x < scene->width; ++x) ImageRow32(scene, int32_t(y))[x] += x + y;
        // The page shows the scene, and nothing counts as written.
        PutImage(nullptr, 0, 0, scene, PutOpaque);
        // Putting the scene marked the whole screen. This restore clears those marks, or the next
        // one would copy everything back. The stride counts pixels, hence pitch / 4.
        RestoreWrittenAreas(ImageRow32(scene, 0), int32_t(scene->pitch / 4));
        ScreenPresentNow();
    }
    void TearDown() override { DestroyImage(scene); }
    // Reads the scene as one unbroken block: rows of 640 * 4 = 2560 bytes are a multiple of 32 and
    // carry no padding.
    bool PageIsScene() const {
        return std::equal(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight,
                          ImageRow32(scene, 0));
    }
    ImageBuffer* scene = nullptr;
};

// Every drawing marks what it wrote, and only the written tiles are copied
// back: a pixel changed without a mark far from the drawing stays changed.
TEST_F(WrittenAreasTest, RestorePutsBackExactlyWhatWasDrawn) {
    ImageBuffer* patch = CreateImage(20, 10, 0xFF00FF00u, 32);
    struct Case {
        const char* name;
        void (*draw)(const ImageBuffer* patch);
    } cases[] = {
        {"opaque copy", [](const ImageBuffer* p) { PutImage(nullptr, 100, 50, p, PutOpaque); }},
        {"masked copy", [](const ImageBuffer* p) { PutImage(nullptr, 100, 50, p, PutMasked); }},
        {"blended copy", [](const ImageBuffer* p) { PutImage(nullptr, 100, 50, p, PutBlended); }},
        {"copy clipped at the corner",
         [](const ImageBuffer* p) { PutImage(nullptr, 630, 475, p, PutOpaque); }},
        {"direct writes marked",
         [](const ImageBuffer*) {
             LockScreen();
             std::fill_n(ScreenPixels() + 60 * ScreenWidth + 200, 30, 0xFFFFFFFFu);
             // The unlock below reports no rows, so this mark alone tells the restore about the 30
             // pixels.
             MarkScreenArea({200, 60, 230, 61});
             UnlockScreenUnchanged();
         }},
        {"rows unlocked",
         [](const ImageBuffer*) {
             LockScreen();
             std::fill_n(ScreenPixels() + 70 * ScreenWidth, 3 * ScreenWidth, 0xFFFFFFFFu);
             // Both row numbers are inclusive. Row 72 begins a new tile row (9 * 8), so it would
             // stay white if the last row were left out.
             UnlockScreen(70, 72);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenPixels()[300 * ScreenWidth + 320] = 0xFF0000FFu;  // unmarked, far from them all
        c.draw(patch);
        EXPECT_FALSE(PageIsScene());
        RestoreWrittenAreas(ImageRow32(scene, 0), int32_t(scene->pitch / 4));
        EXPECT_EQ(ScreenPixels()[300 * ScreenWidth + 320], 0xFF0000FFu);
        // The restore skipped this pixel for want of a mark, so it is repaired by hand before the
        // full comparison and the next case.
        ScreenPixels()[300 * ScreenWidth + 320] = ImageRow32(scene, 300)[320];
        EXPECT_TRUE(PageIsScene());
        // The window is brought back too: the restored rows are presented.
        ScreenPresentNow();
        const std::vector<uint32_t> window = HeadlessWindowPixels();
        EXPECT_TRUE(
            std::equal(window.begin(), window.begin() + 300 * ScreenWidth, ImageRow32(scene, 0)));
    }
    DestroyImage(patch);
}

}  // namespace
