// Full lines, single-colour groups, the order in which marks are written, the
// points and the bursts.
#include <string>

#include "game/clearing.h"
#include "rules_fixture.h"

namespace rulestest {
namespace {

class ClearingTest : public RulesTest {
protected:
    int32_t Score() const { return ScoreTable[PlayerEntry].score; }
    // A full line of the first kind (all a, one b); colour 0 alternates 1 and 2.
    static void FillRowB(int32_t b, int32_t colour) {
        for (int32_t a = 0; a <= 20; ++a) BoardCell(a, b) = CellCode(colour ? colour : 1 + a % 2);
    }
    static void FillRowA(int32_t a, int32_t colour) {
        for (int32_t b = 0; b <= 20; ++b) BoardCell(a, b) = CellCode(colour ? colour : 1 + b % 2);
    }
    static int CountFilled() {
        int n = 0;
        for (int32_t a = 0; a <= 20; ++a)
            for (int32_t b = 0; b <= 20; ++b) n += BoardCell(a, b) != 0;
        return n;
    }
};

TEST_F(ClearingTest, MixedLineScores100PerCellAndClearsOnlyItsCells) {
    FillRowB(5, 0);
    BoardCell(3, 6) = 1;  // same colour as its neighbour in the line: untouched
    BoardCell(4, 4) = 2;
    ClearLines();
    EXPECT_EQ(Score(), 2100);
    for (int32_t a = 0; a <= 20; ++a) EXPECT_EQ(BoardCell(a, 5), 0);
    EXPECT_EQ(BoardCell(3, 6), 1);
    EXPECT_EQ(BoardCell(4, 4), 2);
    EXPECT_EQ(CountFilled(), 2);
}

TEST_F(ClearingTest, SingleColourLineClearsItsConnectedGroupButNotDiagonalCells) {
    FillRowB(10, 3);
    BoardCell(5, 11) = BoardCell(5, 12) = BoardCell(6, 12) =
        3;                  // joined to the line through (5, 11)
    BoardCell(7, 13) = 3;   // touches (6, 12) only diagonally
    BoardCell(12, 12) = 3;  // separate
    BoardCell(9, 9) = 4;    // touches the line, other colour
    ClearLines();
    EXPECT_EQ(Score(), 200 * 24);
    EXPECT_EQ(BoardCell(5, 12), 0);
    EXPECT_EQ(BoardCell(6, 12), 0);
    EXPECT_EQ(BoardCell(7, 13), 3);
    EXPECT_EQ(BoardCell(12, 12), 3);
    EXPECT_EQ(BoardCell(9, 9), 4);
    EXPECT_EQ(CountFilled(), 3);
}

TEST_F(ClearingTest, CrossingMixedLinesCountTheSharedCellOnce) {
    FillRowB(4, 0);
    FillRowA(9, 0);
    ClearLines();
    EXPECT_EQ(Score(), 41 * 100);
    EXPECT_EQ(CountFilled(), 0);
}

// Line b = 3 is scanned first, line a = 4 second; they cross at (4, 3). The
// mixed line alternates colours 1 and 2, so the group is the other line only.
struct CrossingCase {
    const char* name;                // the case's test name: letters and digits
    int32_t rowBColour, rowAColour;  // 0: mixed
    int32_t crossingMark, score;
};

class CrossingLinesTest : public ClearingTest,
                          public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingLinesTest, LaterScanOverwritesEarlierMarks) {
    const CrossingCase& c = GetParam();
    FillRowB(3, c.rowBColour);
    FillRowA(4, c.rowAColour);
    // The crossing cell carries the colour of the single-coloured line.
    BoardCell(4, 3) = CellCode(c.rowBColour ? c.rowBColour : c.rowAColour);
    ClearLines();
    EXPECT_EQ(ClearMarks[4 * PlayfieldSide + 3], c.crossingMark);
    EXPECT_EQ(Score(), c.score);
    EXPECT_EQ(CountFilled(), 0);
}

const CrossingCase CrossingCases[] = {
    {"MixedLineWrites100OverGroups200", 3, 0, 100, (PlayfieldSide - 1) * 200 + PlayfieldSide * 100},
    {"GroupWrites200OverMixedLines100", 0, 4, 200, (PlayfieldSide - 1) * 100 + PlayfieldSide * 200},
};
INSTANTIATE_TEST_SUITE_P(ClearingTest, CrossingLinesTest, ::testing::ValuesIn(CrossingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClearingTest, GroupReachingSeveralLinesIsMarkedOnceAcrossFills) {
    // Two single-colour lines joined by a column of the same colour: the second
    // line's fill finds every cell visited and adds nothing.
    FillRowB(2, 5);
    FillRowB(8, 5);
    for (int32_t b = 3; b < 8; ++b) BoardCell(0, b) = 5;
    ClearLines();
    EXPECT_EQ(Score(), (42 + 5) * 200);
    EXPECT_EQ(CountFilled(), 0);
}

TEST_F(ClearingTest, IncompleteLinesAndTheRingAreLeftAlone) {
    for (int32_t a = 0; a < 20; ++a) BoardCell(a, 0) = 1;    // 20 of 21
    for (int32_t b = 1; b <= 20; ++b) BoardCell(20, b) = 2;  // 20 of 21, ring beside it
    CellCode before[BoardSide * BoardSide];
    std::copy(std::begin(Board), std::end(Board), before);
    ClearLines();
    EXPECT_TRUE(std::equal(std::begin(Board), std::end(Board), before));
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(LiveParticles(), 0);
    std::fill(std::begin(Board), std::end(Board), CellCode(0));
    WriteBorderRing();
    ClearLines();
    EXPECT_EQ(Score(), 0);
}

TEST_F(ClearingTest, EachClearedCellBurstsFromBelowItsSettledPlace) {
    FillRowA(6, 4);  // one colour, cleared in scan order b = 0..20
    ClearLines();
    ASSERT_GT(LiveParticles(), 0);
    // Slots are filled in clearing order, fifteen per cell, as long as each
    // spark lives; slot 0 belongs to cell (6, 0) unless its life fell below 1.
    for (const Particle& p : Particles) {
        if (p.life < 1.0) continue;
        EXPECT_EQ(uint32_t(p.colour), CellColours[4]);
        EXPECT_EQ(p.y, 0.0);
        // x = 12 (a + b) + 72 and z = 6 (b - a) + 343 for a = 6 and some b.
        const double b = (p.x - 72) / 12 - 6;
        EXPECT_EQ(b, std::floor(b));
        EXPECT_EQ(p.z, 6 * (b - 6) + 343);
        EXPECT_GE(p.speed, 3.0);
        EXPECT_LT(p.speed, 7.0);
        EXPECT_GE(p.rise, -17.0);
        EXPECT_LT(p.rise, -13.0);
    }
}

TEST_F(ClearingTest, PointsGoToThePlayersCurrentEntry) {
    PlayerEntry = 2;
    const int32_t before = ScoreTable[2].score;
    FillRowB(0, 0);
    ClearLines();
    EXPECT_EQ(ScoreTable[2].score, before + 2100);
    EXPECT_EQ(ScoreTable[5].score, 0);
}

}  // namespace
}  // namespace rulestest
