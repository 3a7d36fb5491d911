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

}  // namespace
