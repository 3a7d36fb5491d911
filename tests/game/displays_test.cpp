// On-screen displays: panels, preview positions and order, table rows with
// their slides, the separator and player row, and the three read-outs. Drawn
// with synthetic art whose glyphs are opaque white blocks 6 x 8 pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "support/picture_compare.h"

using namespace screentest;

namespace {

constexpr uint32_t TextColour = 0xFEFEFE;  // opaque white blended over anything

class DisplaysTest : public SyntheticArtTest {
protected:
    static void Draw() {
        LockScreen();
        PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
        DrawDisplays();
        UnlockScreen(-1, -1);
    }
    // First rows of the runs of text pixels in screen column x.
    static std::vector<int> TextRowsAt(int x) {
        std::vector<int> starts;
        bool inText = false;
        for (int y = 0; y < ScreenHeight; ++y) {
            const bool text = Rgb(ScreenAt(x, y)) == TextColour;
            if (text && !inText) starts.push_back(y);
            inText = text;
        }
        return starts;
    }
};

constexpr int NameX = 485 + GlyphW / 2, ScoreX = 570 + GlyphW / 2;

TEST_F(DisplaysTest, StartOfGameShowsTableSeparatorAndPlayerRow) {
    Draw();
    EXPECT_EQ(TextRowsAt(NameX), (std::vector<int>{35, 53, 71, 89, 107, 125, 143}));
    EXPECT_EQ(TextRowsAt(ScoreX), (std::vector<int>{35, 53, 71, 89, 107, 143}));
    EXPECT_EQ(Rgb(ScreenAt(629, 169)), Rgb(0xFF000040)) << "unranked panel";
    // "25000" is five glyphs wide, "0" one.
    EXPECT_EQ(Rgb(ScreenAt(570 + 4 * GlyphW + 1, 36)), TextColour);
    EXPECT_EQ(Rgb(ScreenAt(570 + 5 * GlyphW + 1, 36)), Rgb(0xFF000040));
    EXPECT_EQ(Rgb(ScreenAt(570 + 1 * GlyphW + 1, 144)), Rgb(0xFF000040));
}

TEST_F(DisplaysTest, RankedPlayerDropsSeparatorAndRowsSlide) {
    struct Case {
        double slide;
        int lastRow;
    } cases[] = {{0.0, 107}, {17.5, 125}, {16.5, 123}, {-3.5, 103}};
    PlayerEntry = 4;
    ScoreTable[4] = {"You", 1100, 0.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slide " << c.slide);
        ScoreTable[4].slide = c.slide;
        ScoreTable[5].slide = 40.0;  // entry 5 is no longer shown
        Draw();
        EXPECT_EQ(TextRowsAt(NameX), (std::vector<int>{35, 53, 71, 89, c.lastRow}));
        EXPECT_EQ(TextRowsAt(ScoreX), (std::vector<int>{35, 53, 71, 89, c.lastRow}));
        EXPECT_EQ(Rgb(ScreenAt(629, 169)), Rgb(0xFF400000)) << "ranked panel";
    }
}

// The player's row while unranked ignores its slide.
TEST_F(DisplaysTest, UnrankedPlayerRowIgnoresSlide) {
    ScoreTable[5].slide = 17.0;
    Draw();
    EXPECT_EQ(TextRowsAt(NameX).back(), 143);
}

TEST_F(DisplaysTest, PreviewCellsAtTheirPlacesNearerOnTop) {
    struct Cell {
        int r, c, code, x, y;
    };
    const std::vector<std::vector<Cell>> cases = {
        {{3, 1, 1, 38, 43},
         {3, 2, 2, 50, 49},
         {3, 3, 3, 62, 55},
         {3, 4, 4, 74, 61},
         {3, 5, 5, 86, 67}},
        {{6, 0, 1, 62, 19}, {5, 0, 4, 50, 25}},  // the nearer cell (r = 5) covers the farther one
    };
    for (const std::vector<Cell>& cells : cases) {
        std::memset(&NextBlock, 0, sizeof NextBlock);
        NextBlock.height = 250;  // neither height nor slides move the preview
        NextBlock.slideX = 7;
        for (const Cell& cell : cells) NextBlock.cells[cell.r][cell.c] = cell.code;
        Draw();
        for (const Cell& cell : cells)
            EXPECT_EQ(Rgb(ScreenAt(cell.x, cell.y)), Rgb(TileColour(cell.code)))
                << "cell " << cell.r << ", " << cell.c;
    }
    EXPECT_EQ(Rgb(ScreenAt(62, 25)), Rgb(TileColour(4)));
}

// Each read-out is its label and number as one run of glyphs: the number
// follows the label's blank at once and ends where the string ends.
TEST_F(DisplaysTest, ReadOutsShowLabelAndNumber) {
    FramesPerSecond = 1234;
    Fallspeed = -5;
    NextBlockSpeed = 8;
    Draw();
    struct Case {
        std::string text;
        int y;
    } cases[] = {{"FPS: 1234", 400}, {"Fallspeed: -5", 420}, {"NextBlockSpeed: 8", 440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (size_t i = 0; i <= c.text.size(); ++i) {
            const bool ink = i < c.text.size() && c.text[i] != ' ';
            const uint32_t pixel = Rgb(ScreenAt(10 + int(i) * GlyphW + 2, c.y + 3));
            EXPECT_EQ(pixel == TextColour, ink) << "glyph " << i;
        }
        EXPECT_NE(Rgb(ScreenAt(12, c.y - 1)), TextColour);
        EXPECT_EQ(Rgb(ScreenAt(12, c.y)), TextColour);
    }
}

// One change to what the displays show, and how many panels are then copied
// from kept layers.
struct LayerStep {
    const char* name;
    void (*change)();
    int kept;
};

// After each step the panels copied from their kept layers leave the pixels
// drawing afresh leaves, over a scene of varied pixels, both when the layers
// are rebuilt and when they are copied again as kept.
void ExpectKeptEqualsAfresh(const std::vector<LayerStep>& steps) {
    std::vector<uint32_t> scene(size_t(ScreenWidth) * ScreenHeight);
    for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint32_t(i * 2654435761u);
    const auto drawnOnScene = [&](void (*draw)()) {
        LockScreen();
        std::memcpy(ScreenPixels(), scene.data(), scene.size() * sizeof(uint32_t));
        draw();
        UnlockScreen(-1, -1);
        return std::vector<uint32_t>(ScreenPixels(), ScreenPixels() + scene.size());
    };
    for (const LayerStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::vector<uint32_t> kept = drawnOnScene(DrawDisplays);
        EXPECT_EQ(KeptDisplayLayers(), step.kept);
        EXPECT_TRUE(SamePicture(kept, drawnOnScene(DrawDisplaysAfresh))) << "kept, then afresh";
        EXPECT_TRUE(SamePicture(drawnOnScene(DrawDisplays), kept)) << "kept again";
    }
}

// As the table and the next block change; a preview cell beyond its panel,
// or a text over a transparent panel pixel, makes that panel drawn afresh.
TEST_F(DisplaysTest, KeptPanelsEqualDrawingAfresh) {
    ExpectKeptEqualsAfresh({
        {"start of game", [] {}, 2},
        {"player's score changes", [] { ScoreTable[5].score = 900; }, 2},
        {"player ranked, sliding",
         [] {
             PlayerEntry = 4;
             ScoreTable[4] = {"You", 1100, 17.5};
         },
         2},
        {"slide goes on", [] { ScoreTable[4].slide = 3.0; }, 2},
        {"preview cell beyond the panel", [] { NextBlock.cells[0][6] = 2; }, 1},
        {"transparent panel pixel under a name",
         [] {
             NextBlock.cells[0][6] = 0;
             ImageRow32(ScorePanelRanked, 35 - 10 + 2)[485 - 480 + 1] = OpaqueMask;
             ForgetDisplayLayers();  // the layers take loaded art to stay as it is
         },
         1},
    });
}

// As frames draw them: the scene put back only where the last frame wrote, so
// a kept panel still on the screen is copied again only where what it shows
// changed. After each step the page is as a copy of layers built afresh
// leaves it; a pixel of the table panel away from every text keeps what the
// screen held there, unless the table turned to its other panel image.
TEST_F(DisplaysTest, PanelsStillOnScreenAreCopiedAgainOnlyWhereTheyChanged) {
    std::vector<uint32_t> scene(size_t(ScreenWidth) * ScreenHeight);
    for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint32_t(i * 2654435761u);
    const auto frame = [&] {
        LockScreen();
        RestoreWrittenAreas(scene.data(), ScreenWidth);
        DrawDisplays();
        UnlockScreenUnchanged();
        return std::vector<uint32_t>(ScreenPixels(), ScreenPixels() + scene.size());
    };
    LockScreen();
    std::memcpy(ScreenPixels(), scene.data(), scene.size() * sizeof(uint32_t));
    UnlockScreen(-1, -1);
    frame();
    // Right of the scores and below the rows of the table panel.
    constexpr size_t Away = size_t(10 + 150) * ScreenWidth + 480 + 140;
    constexpr uint32_t Marker = 0xFF123456u;
    struct Step {
        const char* name;
        void (*change)();
        bool tableCopiedWhole;
    };
    const Step steps[] = {
        {"player's score changes", [] { ScoreTable[5].score = 900; }, false},
        {"and longer", [] { ScoreTable[5].score = 12345; }, false},
        {"and shorter", [] { ScoreTable[5].score = 7; }, false},
        {"next block changes", [] { NextBlock.cells[2][2] = 3; }, false},
        {"player ranked",
         [] {
             PlayerEntry = 4;
             ScoreTable[4] = {"You", 1100, 0.0};
         },
         true},
        {"ranked score changes", [] { ScoreTable[4].score = 1300; }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        LockScreen();
        ScreenPixels()[Away] = Marker;
        UnlockScreenUnchanged();
        std::vector<uint32_t> again = frame();
        EXPECT_EQ(KeptDisplayLayers(), 2);
        ForgetDisplayLayers();
        const std::vector<uint32_t> whole = frame();
        ASSERT_NE(whole[Away], Marker);
        EXPECT_EQ(again[Away] == Marker, !step.tableCopiedWhole);
        again[Away] = whole[Away];
        EXPECT_TRUE(SamePicture(again, whole));
    }
}

// Each panel image has transparent pixels of its own, away from the texts:
// the ranked panel a notch at the right end of some rows and a hole inside
// others, the next-block panel a right part under a preview cell. What a
// layer keeps of its panel, the pixels and the rows' runs, must be that of
// the panel image it shows, through turns between the two table panels and
// when a panel is another image; a preview cell over transparent pixels must
// count in its rows' runs until the next block puts them back.
TEST_F(DisplaysTest, KeptPanelsFollowTheTransparentPixelsOfTheirPanels) {
    for (int y = 60; y < 70; ++y)
        for (int x = 140; x < 150; ++x) ImageRow32(ScorePanelRanked, y)[x] = OpaqueMask;
    for (int y = 100; y < 104; ++y)
        for (int x = 130; x < 132; ++x) ImageRow32(ScorePanelRanked, y)[x] = OpaqueMask;
    for (int y = 35; y < 45; ++y)
        for (int x = 40; x < 100; ++x) ImageRow32(NextBlockPanel, y)[x] = OpaqueMask;
    ForgetDisplayLayers();  // the panels were changed in place
    ExpectKeptEqualsAfresh({
        {"unranked panel", [] {}, 2},
        {"preview cell reaching over transparent pixels", [] { NextBlock.cells[3][1] = 1; }, 2},
        {"next block elsewhere",
         [] {
             NextBlock.cells[3][1] = 0;
             NextBlock.cells[5][0] = 4;
         },
         2},
        {"player ranked",
         [] {
             PlayerEntry = 4;
             ScoreTable[4] = {"You", 1100, 0.0};
         },
         2},
        {"player unranked again", [] { PlayerEntry = PlayerStartEntry; }, 2},
        {"ranked again, score changed",
         [] {
             PlayerEntry = 4;
             ScoreTable[4].score = 1200;
         },
         2},
        // New images at new addresses need no ForgetDisplayLayers.
        {"another ranked panel image", [] { ScorePanelRanked = Solid(150, 160, 0xFF402000); }, 2},
        {"another next-block panel image", [] { NextBlockPanel = Solid(100, 60, 0xFF006000); }, 2},
    });
}

}  // namespace
