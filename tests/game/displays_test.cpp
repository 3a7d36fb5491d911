// On-screen displays: panels, preview positions and order, table rows with
// their slides, the separator and player row, and the three read-outs. Drawn
// with synthetic art whose glyphs are opaque white blocks 6 x 8 pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen_fixture.h"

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

// The panels copied from their kept layers leave the pixels drawing afresh
// leaves, over any scene, as the table and the next block change; a preview
// cell beyond its panel, or a text over a transparent panel pixel, makes that
// panel drawn afresh.
TEST_F(DisplaysTest, KeptPanelsEqualDrawingAfresh) {
    struct Step {
        const char* name;
        void (*change)();
        int kept;  // panels copied from kept layers
    } steps[] = {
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
    };
    std::vector<uint32_t> scene(size_t(ScreenWidth) * ScreenHeight);
    for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint32_t(i * 2654435761u);
    const auto drawnOnScene = [&](void (*draw)()) {
        LockScreen();
        std::memcpy(ScreenPixels(), scene.data(), scene.size() * sizeof(uint32_t));
        draw();
        UnlockScreen(-1, -1);
        return std::vector<uint32_t>(ScreenPixels(), ScreenPixels() + scene.size());
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::vector<uint32_t> kept = drawnOnScene(DrawDisplays);
        EXPECT_EQ(KeptDisplayLayers(), step.kept);
        EXPECT_TRUE(kept == drawnOnScene(DrawDisplaysAfresh));
        // Drawn again from the layers now kept.
        EXPECT_TRUE(drawnOnScene(DrawDisplays) == kept);
    }
}

}  // namespace
