// The keyboard rules: the move table, the tap delay, drop with its latch,
// rotation and its repeat, quit.
#include <cstring>

#include "rules_fixture.h"

namespace rulestest {
namespace {

// Exercises the input rules by holding a chosen set of keys, setting the frame length and calling
// HandleInput directly, then reading the global game state. Blocks are placed by hand, so an
// expected cell can be worked out from the start position. HandleInput advances its timers by
// FrameDelta, while slides, sinking and the passing of control happen in UpdateBlocks; tests that
// need both call both. Flags and latches hold 0 when off and -1 when on.
class InputTest : public RulesTest {
protected:
    // One HandleInput with exactly these keys held.
    void Press(std::initializer_list<int> keys, double frame) {
        // Both globals must be set before the call, since HandleInput takes no arguments. Slides
        // and heights stay as they are, because UpdateBlocks is not run here.
        HoldOnly(keys);
        FrameDelta = frame;
        HandleInput();
    }
};

// Taking the array by reference keeps its 7 by 7 type, so sizeof covers the whole grid; a decayed
// pointer parameter would give only the size of a pointer.
bool SameCells(const FallingBlock& a, const int32_t (&cells)[7][7]) {
    return std::memcmp(a.cells, cells, sizeof cells) == 0;
}

TEST_F(InputTest, MoveTableTakesTheFirstLineWhoseKeysAreAllHeld) {
    struct Case {
        const char* name;
        std::initializer_list<int> keys;
        int dx, dy;
        double slideX, slideY;  // from slides of 0.3 and -0.3, which count as settled
    };
    const Case cases[] = {
        {"down+right", {KeyDown, KeyRight}, -1, +1, 0.3, -12},
        {"down+left", {KeyDown, KeyLeft}, -1, -1, 24, -0.3},
        {"up+right", {KeyUp, KeyRight}, +1, +1, -24, -0.3},
        {"up+left", {KeyUp, KeyLeft}, +1, -1, 0.3, 12},
        {"left", {KeyLeft}, 0, -1, 12, 6},
        {"up", {KeyUp}, +1, 0, -12, 6},
        {"down", {KeyDown}, -1, 0, 12, -6},
        {"right", {KeyRight}, 0, +1, -12, -6},
        {"up+down+right: line 1 first", {KeyUp, KeyDown, KeyRight}, -1, +1, 0.3, -12},
        {"left+right: line 5 first", {KeyLeft, KeyRight}, 0, -1, 12, 6},
    };
    // A move sets the slide to minus the change in screen position, so the block starts out drawn
    // at its old place. Left lowers y by one, which is 12 pixels left and 6 up, hence slides of 12
    // and 6. Down+right leaves the screen x alone, so slideX keeps its 0.3.
    for (const Case& c : cases) {
        SetBlocks({MakeBar(7, 7)});
        FallingBlocks[0].slideX = 0.3;
        FallingBlocks[0].slideY = -0.3;
        MoveRepeatTimer = 0;
        Press(c.keys, 0.1);  // the timer reaches the 0.1 s delay in this frame
        EXPECT_EQ(FallingBlocks[0].x, 7 + c.dx) << c.name;
        EXPECT_EQ(FallingBlocks[0].y, 7 + c.dy) << c.name;
        EXPECT_EQ(FallingBlocks[0].slideX, c.slideX) << c.name;
        EXPECT_EQ(FallingBlocks[0].slideY, c.slideY) << c.name;
    }
}

TEST_F(InputTest, RefusedLineMovesNothingAndTriesNoOtherLine) {
    // The bar's cells lie at a = 0: Down and Right would leave the playfield,
    // although Right alone would fit.
    SetBlocks({MakeBar(-3, 7)});
    // A frame of 0.2 s is past the delay, so only the playfield bound can refuse the move.
    Press({KeyDown, KeyRight}, 0.2);
    EXPECT_EQ(FallingBlocks[0].x, -3);
    EXPECT_EQ(FallingBlocks[0].y, 7);
    EXPECT_EQ(FallingBlocks[0].slideX, 0);
    EXPECT_EQ(FallingBlocks[0].slideY, 0);
    Press({KeyRight}, 0.2);
    EXPECT_EQ(FallingBlocks[0].y, 8);
}

TEST_F(InputTest, FitsPlayfieldTestsOnlyTheBoundsOfTheControlledBlock) {
    SetBlocks({MakeBar(7, 7)});
    BoardCell(10, 10) = 3;  // settled cells do not matter
    // A bar occupies a = x + 3 and b = y + 1 to y + 5, and cells run from 0 to 20. So x may go
    // from -3 to 17 and y from -1 to 15; the four refusals below are each one step beyond.
    EXPECT_TRUE(FitsPlayfield(7, 7));
    EXPECT_TRUE(FitsPlayfield(-3, -1));
    EXPECT_TRUE(FitsPlayfield(17, 15));
    EXPECT_FALSE(FitsPlayfield(-4, 7));
    EXPECT_FALSE(FitsPlayfield(18, 7));
    EXPECT_FALSE(FitsPlayfield(7, -2));
    EXPECT_FALSE(FitsPlayfield(7, 16));
    // Without a controlled block there is no shape to test, and the answer is false.
    CurrentBlockIndex = -1;
    EXPECT_FALSE(FitsPlayfield(7, 7));
}

TEST_F(InputTest, ShortTapsMoveNothingAndHeldKeysWaitForTheSlide) {
    SetBlocks({MakeBar(7, 7)});
    Press({KeyRight}, 0.05);
    // The release clears the timer; otherwise the two taps would add up to 0.1 s and move the
    // block.
    Press({}, 0.05);
    Press({KeyRight}, 0.05);
    EXPECT_EQ(FallingBlocks[0].y, 7) << "two taps of 0.05 s";

    // Held: the first move once 0.1 s have passed, then one each time the slide
    // has settled to within half a pixel (0.115 s at 100 and 50 pixels per
    // second, rounded up to whole frames of 1/128 s).
    MoveRepeatTimer = 0;
    SpawnCountdown = 100;
    std::vector<double> moves;
    double t = 0;
    HoldOnly({KeyRight});
    // At 1/128 s a frame the delay is passed on frame 13 (0.1016 s). A 12 pixel slide then needs
    // 15 frames to fall below half a pixel, so moves come on frames 13, 28 and 43, three within
    // the 50.
    for (int frame = 0; frame < 50; ++frame) {
        FrameDelta = 1.0 / 128;
        UpdateBlocks();
        t += FrameDelta;
        // Read between the two calls, so that only a change made by HandleInput counts as a move.
        const int32_t y = FallingBlocks[0].y;
        HandleInput();
        if (FallingBlocks[0].y != y) moves.push_back(t);
    }
    ASSERT_GE(moves.size(), 3u);
    EXPECT_NEAR(moves[0], 0.1, 0.005);
    for (size_t i = 1; i < moves.size(); ++i) EXPECT_NEAR(moves[i] - moves[i - 1], 0.12, 0.005);
}

TEST_F(InputTest, DropOverSettledCellsIsRefusedAndTheLatchNeedsARelease) {
    SetBlocks({MakeBar(7, 7)});
    // The bar covers (10, 8) to (10, 12), so one settled cell under its end is enough to refuse
    // the drop.
    BoardCell(10, 12) = 1;
    Press({KeySpace}, 0.01);
    EXPECT_EQ(FallingBlocks[0].dropped, 0);
    EXPECT_EQ(DropKeyLatch, -1);
    // With the board clear again, only the latch can still hold the drop back.
    BoardCell(10, 12) = 0;
    Press({KeySpace}, 0.01);
    EXPECT_EQ(FallingBlocks[0].dropped, 0) << "still latched";
    Press({}, 0.01);
    EXPECT_EQ(DropKeyLatch, 0);
    Press({KeySpace}, 0.01);
    EXPECT_EQ(FallingBlocks[0].dropped, -1);

    // Dropped, it sinks twenty times faster.
    SpawnCountdown = 100;
    const double before = FallingBlocks[0].height;
    FrameDelta = 0.01;
    UpdateBlocks();
    EXPECT_NEAR(FallingBlocks[0].height - before, 17 * 20 * 0.01, 1e-9);
}

TEST_F(InputTest, DropAndRotateInOneFrameActOnTheSameBlock) {
    SetBlocks({MakeBar(7, 7), MakeBar(3, 3)});
    Press({KeySpace, KeyAlt}, 0.01);
    EXPECT_EQ(FallingBlocks[0].dropped, -1);
    // The end cell moves from [3][5] to [1][3], so a filled [1][3] shows the turn.
    EXPECT_EQ(FallingBlocks[0].cells[1][3], 2) << "turned";
    EXPECT_EQ(FallingBlocks[1].dropped, 0);
    EXPECT_EQ(FallingBlocks[1].cells[3][1], 2) << "untouched";
    SpawnCountdown = 100;
    // Control passes to the next block here and not in HandleInput, which is why drop and rotation
    // in one frame meet the same block.
    UpdateBlocks();
    EXPECT_EQ(CurrentBlockIndex, 1);
}

TEST_F(InputTest, RotationIsAClockwiseQuarterTurnAboutTheCentre) {
    SetBlocks({MakeBlock(7, 7, {{2, 5}, {3, 3}, {4, 3}})});
    const FallingBlock before = FallingBlocks[0];
    RotateCurrentBlock();
    const FallingBlock& turned = FallingBlocks[0];
    // new[r][c] = old[c][6 - r]: (2, 5) goes to (1, 2), (4, 3) to (3, 4).
    EXPECT_EQ(turned.cells[1][2], 2);
    EXPECT_EQ(turned.cells[3][3], 2);
    EXPECT_EQ(turned.cells[3][4], 2);
    int filled = 0;
    for (auto& row : turned.cells)
        for (int32_t v : row) filled += v != 0;
    EXPECT_EQ(filled, 3);
    // Four quarter turns in all must restore the shape, with position and height untouched.
    for (int i = 0; i < 3; ++i) RotateCurrentBlock();
    EXPECT_TRUE(SameCells(FallingBlocks[0], before.cells));
    EXPECT_EQ(FallingBlocks[0].x, 7);
    EXPECT_EQ(FallingBlocks[0].height, -250.0);
}

TEST_F(InputTest, HeldAltTurnsAtOnceThenEveryHalfSecond) {
    SetBlocks({MakeBlock(7, 7, {{3, 2}, {3, 3}, {3, 4}, {4, 4}})});  // four distinct orientations
    FallingBlock ref = FallingBlocks[0];
    int turns = 0;
    std::vector<int> turnFrames;
    // The first press turns at once, but its frame already counts towards the repeat: 4 × 0.125 =
    // 0.5 s falls on frame 4, and the restarted timer fires again on frame 8.
    for (int frame = 1; frame <= 8; ++frame) {
        Press({KeyAlt}, 0.125);
        if (!SameCells(FallingBlocks[0], ref.cells)) {
            ++turns;
            turnFrames.push_back(frame);
            ref = FallingBlocks[0];
        }
    }
    EXPECT_EQ(turnFrames, (std::vector<int>{1, 4, 8}));
    Press({}, 0.125);
    EXPECT_EQ(RotateRepeatTimer, 0);
    EXPECT_EQ(RotateKeyLatch, 0);
    EXPECT_EQ(turns, 3);
}

TEST_F(InputTest, TurnedOffTheFieldTheBlockReturnsOneCellPerFrame) {
    SetBlocks({MakeBar(-3, 7)});  // cells at a = 0
    Press({KeyAlt}, 0.01);        // now along column 3: a = -2..2
    SpawnCountdown = 100;
    FrameDelta = 0.01;
    // Turning does not check the bounds. The bar then spans x + 1 to x + 5, so x = -3 needs two
    // steps to reach -1, where its first cell is at a = 0, and stays there.
    const int32_t expected[] = {-2, -1, -1};
    for (int32_t want : expected) {
        UpdateBlocks();
        EXPECT_EQ(FallingBlocks[0].x, want);
    }
}

TEST_F(InputTest, WithNoBlockUnderControlOnlyTimersAndLatchesChange) {
    FallingBlock dropped = MakeBar(7, 7);
    dropped.dropped = -1;
    SetBlocks({dropped});
    ASSERT_EQ(CurrentBlockIndex, -1);
    const FallingBlock before = FallingBlocks[0];
    // The 0.6 s frame exceeds both the move delay and the rotation repeat, so each would act if a
    // block were under control.
    Press({KeyUp, KeyRight, KeySpace, KeyAlt}, 0.6);
    EXPECT_EQ(std::memcmp(&FallingBlocks[0], &before, sizeof before), 0);
    EXPECT_EQ(MoveRepeatTimer, 0.6);
    EXPECT_EQ(DropKeyLatch, -1);
    EXPECT_EQ(RotateKeyLatch, -1);
    EXPECT_EQ(RotateRepeatTimer, 0.0) << "fired and reset, turning nothing";
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(InputTest, EmptyListKeepsTimersButEscStillQuits) {
    FallingBlocks.clear();
    CurrentBlockIndex = -1;
    MoveRepeatTimer = 0.05;
    Press({KeyUp, KeyAlt}, 0.2);
    // The timer would read 0.25 had the held Up key been processed.
    EXPECT_EQ(MoveRepeatTimer, 0.05);
    EXPECT_EQ(RotateKeyLatch, 0);
    EXPECT_EQ(QuitRequested, 0);
    Press({KeyEscape}, 0.2);
    EXPECT_EQ(QuitRequested, -1);
}

}  // namespace
}  // namespace rulestest
