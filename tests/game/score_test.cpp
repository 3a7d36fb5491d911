// The score table: defaults, entering the table, climbing with slides, and
// the game-over wait.
#include <atomic>
#include <thread>

#include "rules_fixture.h"

namespace rulestest {
namespace {

// Writes scores, slides and board cells straight into the game's globals, calls one rule function
// and checks what it leaves there. The fixture starts a new game before each case, so the player
// begins at index 5, just below the five ranked rows. No case runs a whole frame: UpdateScoreTable
// takes its time step from FrameDelta, and CheckGameOver is called directly, on a second thread
// where it has to block.
class ScoreTableTest : public RulesTest {};

TEST_F(ScoreTableTest, NewGameLoadsTheDefaultsWithThePlayerBelowTheTable) {
    const char* names[] = {"Name1", "Name2", "Name3", "Name4", "Name5", "You"};
    const int32_t scores[] = {25000, 15000, 10000, 5000, 1000, 0};
    for (int i = 0; i < ScoreEntryCount; ++i) {
        EXPECT_EQ(ScoreTable[i].name, names[i]);
        EXPECT_EQ(ScoreTable[i].score, scores[i]);
    }
    EXPECT_EQ(PlayerEntry, 5);
}

TEST_F(ScoreTableTest, EnteringTheTableReplacesRowFiveWithoutASlide) {
    ScoreTable[5].score = 1000;  // equal: stays out
    UpdateScoreTable();
    EXPECT_EQ(PlayerEntry, 5);
    ScoreTable[5].score = 1001;
    UpdateScoreTable();
    EXPECT_EQ(PlayerEntry, 4);
    EXPECT_EQ(ScoreTable[4].name, "You");
    EXPECT_EQ(ScoreTable[4].score, 1001);
    for (const ScoreEntry& entry : ScoreTable) EXPECT_EQ(entry.slide, 0.0);
    EXPECT_EQ(ScoreTable[3].name, "Name4");
}

// The first update only brings the player in at index 4 with 5000, level with Name4 above. A row
// is passed on a strictly higher score, so 5000 stays and 5001 swaps.
TEST_F(ScoreTableTest, PassingARowSwapsWithOppositeSlidesAndEqualScoresStay) {
    ScoreTable[5].score = 5000;
    UpdateScoreTable();
    ASSERT_EQ(PlayerEntry, 4);
    UpdateScoreTable();
    EXPECT_EQ(PlayerEntry, 4) << "equal to Name4";
    ScoreTable[4].score = 5001;
    UpdateScoreTable();
    EXPECT_EQ(PlayerEntry, 3);
    EXPECT_EQ(ScoreTable[3].name, "You");
    EXPECT_EQ(ScoreTable[3].score, 5001);
    // Exactly 18 shows that a new slide is not shortened within the call that sets it.
    EXPECT_EQ(ScoreTable[3].slide, 18.0);
    EXPECT_EQ(ScoreTable[4].name, "Name4");
    EXPECT_EQ(ScoreTable[4].score, 5000);
    EXPECT_EQ(ScoreTable[4].slide, -18.0);
}

TEST_F(ScoreTableTest, SlidesSettleByTheirFloor) {
    struct Case {
        double slide, frame, want;
    };
    // A slide moves towards 0 by 18 per second and stops there: -0.5 over 0.01 s gives -0.5 + 0.18
    // = -0.32, and -0.1 over 1 s ends at 0. The floor picks the direction, so a slide from 0 up to
    // 1 no longer moves.
    const Case cases[] = {
        {18.0, 0.5, 9.0},    {-18.0, 0.5, -9.0}, {0.5, 1.0, 0.5},  // floor 0: stays
        {-0.5, 0.01, -0.32}, {-0.1, 1.0, 0.0},   {1.0, 1.0, 0.0}, {5.0, 0.0, 5.0},
    };
    for (const Case& c : cases) {
        ScoreTable[0].slide = c.slide;
        FrameDelta = c.frame;
        UpdateScoreTable();
        EXPECT_NEAR(ScoreTable[0].slide, c.want, 1e-12) << c.slide << " over " << c.frame;
    }
}

TEST_F(ScoreTableTest, LargeClearClimbsOneRowAtATimeAboutOncePerSecond) {
    ScoreTable[5].score = 30000;
    FrameDelta = 0.01;
    std::vector<double> climbs;
    int32_t entry = PlayerEntry;
    for (int frame = 1; frame <= 600 && PlayerEntry > 0; ++frame) {
        UpdateScoreTable();
        if (PlayerEntry != entry) {
            EXPECT_EQ(PlayerEntry, entry - 1);
            climbs.push_back(frame * 0.01);
            entry = PlayerEntry;
        }
    }
    ASSERT_EQ(climbs.size(), 5u);
    EXPECT_NEAR(climbs[0], 0.01, 1e-9) << "enters the table at once";
    EXPECT_NEAR(climbs[1], 0.02, 1e-9) << "no slide after entering";
    // Each later climb waits for the slide of 18 to fall below 1, which takes 17/18 s. The
    // tolerance is just over one 0.01 s frame because climbs happen on whole frames.
    for (size_t i = 2; i < climbs.size(); ++i)
        EXPECT_NEAR(climbs[i] - climbs[i - 1], 17.0 / 18, 0.011);
    EXPECT_EQ(ScoreTable[0].name, "You");
    EXPECT_EQ(ScoreTable[1].name, "Name1");
    EXPECT_EQ(ScoreTable[4].name, "Name4");
}

TEST_F(ScoreTableTest, GameOverWaitsForEscThenRequestsTheQuit) {
    BoardCell(10, 10) = 1;
    // The bar's cells land on (10, 8) to (10, 12), so its middle cell meets the settled one.
    const FallingBlock block = MakeBar(7, 7, -6.0);
    std::atomic<bool> done{false};
    std::thread game([&] {
        CheckGameOver(block);
        done = true;
    });
    SleepMilliseconds(60);
    // An EXPECT rather than an ASSERT, since returning here would destroy a joinable thread and
    // end the program.
    EXPECT_FALSE(done.load()) << "returned without Esc";
    SetHeadlessKey(KeyEscape, true);
    game.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(QuitRequested, -1);
}

TEST_F(ScoreTableTest, NoOverlapMeansNoGameOver) {
    const FallingBlock block = MakeBar(7, 7, -6.0);
    // These cells touch the bar on both sides and at both ends, so an overlap test that is off by
    // one would find one.
    BoardCell(9, 10) = BoardCell(11, 10) = BoardCell(10, 7) = BoardCell(10, 13) = 5;
    CheckGameOver(block);  // Esc is not held: would wait for ever on an overlap
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(ScoreTableTest, ReleasingNamesEmptiesEveryEntry) {
    ReleaseScoreNames();
    for (const ScoreEntry& entry : ScoreTable) EXPECT_TRUE(entry.name.empty());
    LoadDefaultScores();
    EXPECT_EQ(ScoreTable[0].name, "Name1");
}

}  // namespace
}  // namespace rulestest
