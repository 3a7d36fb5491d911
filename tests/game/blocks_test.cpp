// Making blocks, entry, sinking, slides, the edge correction, release and
// landing, and the speed ramps.
#include <cmath>
#include <cstring>
#include <set>

#include "rules_fixture.h"

namespace rulestest {
namespace {

// Steps the block rules one frame at a time and reads the results back from the game's global
// state. Each test arranges the falling blocks, countdowns and speeds, sets FrameDelta, which is
// the length of the next step, and then calls UpdateBlocks or RampSpeeds. Tests about blocks
// already in the air hold SpawnCountdown at 100 so that no new block enters and shifts the list.
// Heights rise toward the board: a block enters at -250, is released when its height rounds to -6
// and lands when it rounds to 6.
class BlockRulesTest : public RulesTest {};

// Runs UpdateBlocks at a fixed frame length until pred holds; returns the
// simulated seconds, or -1 when it did not hold within limit seconds.
template <typename Pred>
double SecondsUntil(double frame, double limit, Pred pred) {
    // Stays set after the return, so later updates in the same test use this frame length too.
    FrameDelta = frame;
    // Time starts at one frame because the update comes before the check: a predicate that holds
    // after the first update returns frame, not 0.
    for (double t = frame; t <= limit; t += frame) {
        UpdateBlocks();
        if (pred()) return t;
    }
    return -1;
}

TEST_F(BlockRulesTest, NextBlockUsesFourDrawsForShapeColourAndMirrorings) {
    std::set<int> shapes, colours, mirrorings;
    for (int seed = 1; seed <= 300; ++seed) {
        SeedRandom(seed);
        // Separate declarators fix the order of the draws. The same seed is then set again, so
        // MakeNextBlock consumes the very numbers kept here and its result can be predicted.
        const double r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom(), r4 = NextRandom(),
                     fifth = NextRandom();
        SeedRandom(seed);
        MakeNextBlock();
        ASSERT_EQ(NextRandom(), fifth) << "exactly four draws, seed " << seed;

        // Draws from 0 up to but not including 1 give shapes 0 to 5 and colours 1 to 5; colour 0
        // has to stay free because it marks an empty cell.
        const int shape = int(r1 * 6), colour = int(r2 * 5) + 1;
        const bool mirrorColumns = r3 >= 0.5, mirrorRows = r4 >= 0.5;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) {
                // Mirroring is checked from the target side: with mirrored rows, cell row 1 must
                // come from shape row 5, and the middle row 3 from itself.
                const int sr = mirrorRows ? 6 - r : r, sc = mirrorColumns ? 6 - c : c;
                ASSERT_EQ(NextBlock.cells[r][c], ShapeTable[shape][sr][sc] ? colour : 0)
                    << "seed " << seed << " cell " << r << "," << c;
            }
        EXPECT_EQ(NextBlock.x, 7);
        EXPECT_EQ(NextBlock.y, 7);
        EXPECT_EQ(NextBlock.dropped, 0);
        EXPECT_EQ(NextBlock.height, -250.0);
        shapes.insert(shape);
        colours.insert(colour);
        // Packs the two flags into 0 to 3, so a set of four values means that each combination
        // occurred.
        mirrorings.insert(mirrorColumns * 2 + mirrorRows);
    }
    EXPECT_EQ(shapes.size(), 6u);
    EXPECT_EQ(colours.size(), 5u);
    EXPECT_EQ(mirrorings.size(), 4u);
}

TEST_F(BlockRulesTest, FirstBlockEntersOnTheFirstFrameAndTheSecondEightSecondsLater) {
    const FallingBlock waiting = NextBlock;
    FrameDelta = 0.01;
    UpdateBlocks();
    ASSERT_EQ(FallingBlocks.size(), 1u);
    EXPECT_EQ(CurrentBlockIndex, 0);
    EXPECT_EQ(std::memcmp(FallingBlocks[0].cells, waiting.cells, sizeof waiting.cells), 0);
    EXPECT_EQ(SpawnCountdown, 8.0);
    const double t = SecondsUntil(0.01, 20, [] { return FallingBlocks.size() == 2; });
    // The tolerance is one 0.01 s frame plus a little for the rounding that builds up in the
    // repeated sums.
    EXPECT_NEAR(t, 8.0, 0.011);
}

TEST_F(BlockRulesTest, EmptyBoardWaitsAtMostOneSecondAndDiscardsTheOvershoot) {
    FallingBlocks.clear();
    SpawnCountdown = 6.0;
    NextBlockSpeed = 8;
    FrameDelta = 0.01;
    UpdateBlocks();
    // The 6 seconds are cut to exactly 1.0; the frame that makes the cut does not also take its
    // own 0.01 off.
    EXPECT_EQ(SpawnCountdown, 1.0);
    EXPECT_TRUE(FallingBlocks.empty());
    EXPECT_EQ(CurrentBlockIndex, -1);
    const double t = SecondsUntil(0.01, 3, [] { return !FallingBlocks.empty(); });
    EXPECT_NEAR(t, 1.0, 0.011);

    // A long frame past the countdown: the overshoot is not carried over.
    FallingBlocks.clear();
    // 0.05 - 0.5 leaves -0.45, yet the next countdown must be the full 5.0 and not 4.55.
    SpawnCountdown = 0.05;
    NextBlockSpeed = 5;
    FrameDelta = 0.5;
    UpdateBlocks();
    EXPECT_EQ(FallingBlocks.size(), 1u);
    EXPECT_EQ(SpawnCountdown, 5.0);
}

TEST_F(BlockRulesTest, UndroppedBlockIsReleasedAfterItsFallAndLandsAtTwentyTimesTheSpeed) {
    for (int32_t speed : {17, 23, 30}) {
        SCOPED_TRACE(speed);
        // Run again by hand so that each speed begins from the fixture's starting state, not from
        // the board the previous speed left.
        SetUp();
        Fallspeed = speed;
        NextBlockSpeed = 100;  // keep later blocks out
        FrameDelta = 0.0005;
        UpdateBlocks();
        const FallingBlock entered = FallingBlocks.front();
        double released = -1, landed = -1;
        // Time counts from the entry update above. The release has to be caught while the block is
        // still listed, since landing removes it.
        for (double t = 0.0005; t < 20 && landed < 0; t += 0.0005) {
            UpdateBlocks();
            if (released < 0 && !FallingBlocks.empty() && FallingBlocks[0].dropped) released = t;
            if (FallingBlocks.empty()) landed = t;
        }
        // From -250 to -6.5, where rounding first gives -6, is 243.5 units: about 14.32 s at speed
        // 17. The drop from there to 5.5 is 12 units at 20 * 17 = 340 a second, about 0.035 s.
        EXPECT_NEAR(released, 243.5 / speed, 0.002);
        EXPECT_NEAR(landed - released, 12.0 / (20 * speed), 0.002);
        EXPECT_EQ(QuitRequested, 0);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) EXPECT_EQ(BoardCell(7 + r, 7 + c), entered.cells[r][c]);
    }
    EXPECT_NEAR(243.5 / 17, 14.3, 0.05);
}

TEST_F(BlockRulesTest, OnlyTheOldestBlockIsReleasedAndControlPassesToTheNextUndropped) {
    SetBlocks({MakeBar(5, 5, -6.6), MakeBar(9, 9, -6.6), MakeBar(2, 2, -100)});
    SpawnCountdown = 100;
    FrameDelta = 0.01;  // 17 * 0.01 brings both to -6.43, rounded -6
    UpdateBlocks();
    EXPECT_EQ(FallingBlocks[0].dropped, -1);
    EXPECT_EQ(FallingBlocks[1].dropped, 0);
    EXPECT_EQ(CurrentBlockIndex, 1);
    // Marked by hand to show that control goes to the first undropped block. Dropped blocks sink
    // only 20 * 17 * 0.01 = 3.4 units a frame here, too little to land, so the indices do not
    // shift.
    FallingBlocks[1].dropped = -1;
    UpdateBlocks();
    EXPECT_EQ(CurrentBlockIndex, 2);
}

TEST_F(BlockRulesTest, SlidesDecayTowardZeroWithoutPassingIt) {
    struct Case {
        double frame, slideX, slideY, wantX, wantY;
    };
    const Case cases[] = {
        {0.1, -24, 12, -14, 7},                        // 100 and 50 pixels per second
        {0.1, 12, -6, 2, -1},   {0.5, -24, 12, 0, 0},  // would pass 0: stops there
        {0.5, 24, -12, 0, 0},   {0.001, 0.3, -0.3, 0.2, -0.25},
    };
    for (const Case& c : cases) {
        SetBlocks({MakeBar(5, 5)});
        FallingBlocks[0].slideX = c.slideX;
        FallingBlocks[0].slideY = c.slideY;
        SpawnCountdown = 100;
        FrameDelta = c.frame;
        UpdateBlocks();
        EXPECT_NEAR(FallingBlocks[0].slideX, c.wantX, 1e-9) << c.frame << " " << c.slideX;
        EXPECT_NEAR(FallingBlocks[0].slideY, c.wantY, 1e-9) << c.frame << " " << c.slideY;
    }
}

TEST_F(BlockRulesTest, BlockOffThePlayfieldMovesBackOneCellPerFrameByTheFirstMatchingRule) {
    struct Case {
        const char* name;
        int32_t x, y;  // origin of a block with cells at grid (1, 1) and (5, 5)
        int32_t wantX, wantY;
    };
    // Cells at a = x+1 and x+5, b = y+1 and y+5.
    const Case cases[] = {
        {"low x and low y", -2, -3, -1, -2},
        {"high x and low y", 16, -2, 15, -1},
        {"low x and high y", -2, 17, -1, 16},
        {"high x and high y", 16, 16, 15, 15},
        {"low y", 5, -2, 5, -1},
        {"high y", 5, 17, 5, 16},
        {"low x", -3, 5, -2, 5},
        {"high x", 17, 5, 16, 5},
        {"inside", -1, 15, -1, 15},
    };
    // "inside" puts cells at a = 0 and b = 20, the outermost playfield cells, which must not
    // trigger a move. "low x" starts at a = -2 and is still outside at -1 afterwards, which shows
    // the limit of one cell per frame.
    for (const Case& c : cases) {
        SetBlocks({MakeBlock(c.x, c.y, {{1, 1}, {5, 5}})});
        FallingBlocks[0].slideX = -7;
        SpawnCountdown = 100;
        // A zero frame stops sinking and slide decay, so the correction is the only thing that
        // could change the position or the slide.
        FrameDelta = 0.0;
        UpdateBlocks();
        EXPECT_EQ(FallingBlocks[0].x, c.wantX) << c.name;
        EXPECT_EQ(FallingBlocks[0].y, c.wantY) << c.name;
        EXPECT_EQ(FallingBlocks[0].slideX, -7) << c.name << ": the correction jumps";
    }
}

TEST_F(BlockRulesTest, ReleaseOverTheRingEndsTheGame) {
    SetHeadlessKey(KeyEscape, true);  // confirms the game over at once
    // Two cells out before the frame, one after its correction: over the ring.
    SetBlocks({MakeBlock(-3, 5, {{1, 3}}, 2, -6.6)});
    SpawnCountdown = 100;
    FrameDelta = 0.01;
    UpdateBlocks();
    // The cell in column 3, row 1 starts at a = -3 + 1 = -2 and ends at -1, on the ring, which
    // counts as occupied.
    EXPECT_EQ(FallingBlocks[0].x, -2);
    EXPECT_EQ(FallingBlocks[0].dropped, -1);
    EXPECT_EQ(QuitRequested, -1);
}

TEST_F(BlockRulesTest, BlockComingDownOverEmptyCellsLandsWhateverElseIsFull) {
    // Fills every playfield cell with a colour from 1 to 5, so the only room is what the next loop
    // opens: the five cells a bar with origin (7, 7) covers.
    for (int a = 0; a <= 20; ++a)
        for (int b = 0; b <= 20; ++b) BoardCell(a, b) = CellCode(1 + (a + 2 * b) % 5);
    for (int b = 8; b <= 12; ++b) BoardCell(10, b) = 0;
    SetHeadlessKey(KeyEscape, true);
    // Undropped at 5.0: 17 * 0.05 brings it to 5.85, released and landed in one frame.
    SetBlocks({MakeBar(7, 7, 5.0)});
    SpawnCountdown = 100;
    FrameDelta = 0.05;
    UpdateBlocks();
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_TRUE(FallingBlocks.empty());
    for (int b = 8; b <= 12; ++b) EXPECT_EQ(BoardCell(10, b), 2);

    // The same landing with one of its five cells over a settled cell ends the game.
    for (int b = 8; b <= 11; ++b) BoardCell(10, b) = 0;
    BoardCell(10, 12) = 4;
    SetBlocks({MakeBar(7, 7, 5.0)});
    // FrameDelta is still 0.05, so this bar takes the same path to 5.85 and only the settled cell
    // differs.
    UpdateBlocks();
    EXPECT_EQ(QuitRequested, -1);
}

TEST_F(BlockRulesTest, LandingWithCellsStillOffThePlayfieldWritesOnlyPlayfieldCells) {
    SetHeadlessKey(KeyEscape, true);
    CellCode before[BoardSide * BoardSide];
    std::copy(std::begin(Board), std::end(Board), before);
    // A turned bar two cells past the low edge lands in a single long frame.
    SetBlocks({MakeBlock(-3, 4, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, 3, -7.0)});
    SpawnCountdown = 100;
    // At speed 17 this is at least 34 units, from -7 past both the release and the landing height.
    FrameDelta = 2.0;
    UpdateBlocks();
    EXPECT_TRUE(FallingBlocks.empty());
    EXPECT_EQ(QuitRequested, -1);  // it came down over the ring
    for (int i = 0; i < BoardSide * BoardSide; ++i) {
        // Undoes the row-by-row layout with its ring offset: index 31 gives a = 31 / 23 - 1 = 0
        // and b = 31 % 23 - 1 = 7.
        const int a = i / BoardSide - 1, b = i % BoardSide - 1;
        // The bar starts on a = -2 to 2 and is corrected once to -1 to 3. The cell at -1 lies on
        // the ring, which must keep its code, so only a = 0 to 3 change.
        if (InPlayfield(a, b) && b == 7 && a >= 0 && a <= 3) {
            EXPECT_EQ(Board[i], 3) << a << "," << b;
        } else {
            EXPECT_EQ(Board[i], before[i]) << a << "," << b;
        }
    }
}

TEST_F(BlockRulesTest, SpeedsRampOnTheirOwnTimersUpToTheirLimits) {
    // Sums of 0.5 are exact in binary, which lets the times below be compared for equality.
    FrameDelta = 0.5;
    double t = 0;
    double fallspeedCap = -1, spawnFloor = -1;
    for (; t < 3000; t += 0.5) {
        const int32_t fall = Fallspeed, next = NextBlockSpeed;
        RampSpeeds();
        EXPECT_GE(Fallspeed, fall);
        EXPECT_LE(NextBlockSpeed, next);
        if (Fallspeed == 30 && fallspeedCap < 0) fallspeedCap = t + 0.5;
        if (NextBlockSpeed == 3 && spawnFloor < 0) spawnFloor = t + 0.5;
    }
    // Thirteen rises from 17 to 30 at 180 s each make 39 minutes; five cuts from 8 to 3 at 90 s
    // each make 7.5. The loop runs on to 3000 s to show that both limits hold.
    EXPECT_EQ(fallspeedCap, 39 * 60.0);
    EXPECT_EQ(spawnFloor, 7.5 * 60.0);
    EXPECT_EQ(Fallspeed, 30);
    EXPECT_EQ(NextBlockSpeed, 3);
}

TEST_F(BlockRulesTest, RampTimersRestartFromZeroWhenTheyFire) {
    FrameDelta = 100;  // 200 s reach both periods with an overshoot that is dropped
    RampSpeeds();
    RampSpeeds();
    EXPECT_EQ(Fallspeed, 18);
    EXPECT_EQ(NextBlockSpeed, 6);
    // Carrying the overshoot would leave 20 in both timers: 200 - 180 here and 200 - 2 * 90 for
    // the other.
    EXPECT_EQ(FallspeedTimer, 0.0);
    EXPECT_EQ(NextBlockSpeedTimer, 0.0);
    RampSpeeds();
    RampSpeeds();  // 400 s in all, but only two rises with the overshoots dropped
    EXPECT_EQ(Fallspeed, 19);
}

}  // namespace
}  // namespace rulestest
