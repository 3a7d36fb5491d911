// The frame loop on the headless backend, the end of the loop, the finish and
// the exit sequence.
#include <atomic>
#include <cstdio>
#include <thread>

#include "rules_fixture.h"

namespace rulestest {
namespace {

// Runs whole frames, the main loop and the shutdown steps against a clock, keys and close requests
// that the test controls. A frame updates the blocks with the previous delta, measures the new one
// and then handles input. Conditions that end the loop are set up before RunMainLoop, which runs
// on this thread until the game asks to quit.
class ProgramTest : public RulesTest {
protected:
    // One frame whose measured length is seconds.
    static void Frame(double seconds) {
        // The clock must move before the frame runs, since the frame measures the time passed
        // since the last one.
        AdvanceHeadlessClock(seconds);
        RunFrame();
    }
};

TEST_F(ProgramTest, FrameUpdatesWithTheLastMeasuredDeltaAndHandlesInputWithTheNewOne) {
    HoldOnly({KeyRight});
    Frame(0.25);
    ASSERT_EQ(FallingBlocks.size(), 1u) << "the first block enters on the first frame";
    EXPECT_DOUBLE_EQ(FallingBlocks[0].height, -250 + 17 * 0.01) << "sank by the initial 0.01 s";
    EXPECT_DOUBLE_EQ(FrameDelta, 0.25);
    EXPECT_DOUBLE_EQ(MoveRepeatTimer, 0.25) << "input ran after the frame was measured";
    EXPECT_EQ(FallingBlocks[0].y, 8) << "and moved the block in the same frame";
    Frame(0.5);
    // The second frame sinks the block by 17 × 0.25 = 4.25, using the first frame's length; its
    // own 0.5 s is left for the next update.
    EXPECT_DOUBLE_EQ(FallingBlocks[0].height, -250 + 17 * 0.01 + 17 * 0.25);
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(ProgramTest, EscEndsTheLoopAfterTheFrameIsDrawn) {
    Frame(0.02);
    Frame(0.02);
    const double clock = LastFrameTime;
    HoldOnly({KeyEscape});
    // Gives the loop's frame a later time than the saved one, which the check on LastFrameTime
    // relies on.
    AdvanceHeadlessClock(0.02);
    RunMainLoop();
    EXPECT_EQ(LoopFinished, -1);
    EXPECT_GT(LastFrameTime, clock) << "one more frame was timed and drawn";
    FinishProgram();  // returns at once after a normal end
}

TEST_F(ProgramTest, ACloseRequestEndsTheLoopAfterTheFrameAsEscDoes) {
    Frame(0.02);
    const double clock = LastFrameTime;
    RequestHeadlessClose();
    AdvanceHeadlessClock(0.02);
    RunMainLoop();
    EXPECT_EQ(QuitRequested, -1);
    EXPECT_EQ(LoopFinished, -1);
    EXPECT_GT(LastFrameTime, clock) << "one more frame was timed and drawn";
    EXPECT_EQ(TakeCloseRequest(), 0) << "the loop took the request";
}

TEST_F(ProgramTest, ConfirmedGameOverEndsTheLoopAfterThatFrame) {
    // The bar spans (10, 8) to (10, 12), so this settled cell lies beneath its middle.
    BoardCell(10, 10) = 1;
    SetBlocks({MakeBar(7, 7, -6.6)});
    HoldOnly({KeyEscape});
    RunMainLoop();
    EXPECT_EQ(LoopFinished, -1);
    EXPECT_EQ(QuitRequested, -1);
}

TEST_F(ProgramTest, FinishWaitsForAKeyOnlyAfterAFailedStart) {
    LoopFinished = 0;
    RequestHeadlessClose();  // consume any key press queued by earlier tests
    WaitForKey();
    std::atomic<bool> done{false};
    // FinishProgram blocks until a key arrives, so it runs on its own thread while this one
    // watches the atomic flag.
    std::thread finisher([&] {
        FinishProgram();
        done = true;
    });
    SleepMilliseconds(80);
    // This must not leave the test early: destroying a thread that has not been joined terminates
    // the process.
    EXPECT_FALSE(done.load());
    // The key has to come before join, which would otherwise wait forever.
    SetHeadlessKey(KeySpace, true);
    finisher.join();
    EXPECT_TRUE(done.load());
}

void ReportNames() {
    bool empty = true;
    for (const ScoreEntry& entry : ScoreTable) empty = empty && entry.name.empty();
    // Written to standard error because that is the stream a death test matches its pattern
    // against.
    std::fprintf(stderr, empty ? "names released\n" : "names kept\n");
}

TEST_F(ProgramTest, EndProgramRunsTheFinisherAndReleasesTheNamesBeforeExiting) {
    // The threadsafe style runs the statement in a freshly started copy of the test program, so
    // threads in this process do not affect it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers run in reverse order of registration, so ReportNames sees the table after the
    // program's own handlers have finished. Setting LoopFinished keeps the finisher from waiting
    // for a key.
    EXPECT_EXIT(
        {
            AddExitHandler(ReportNames);  // registered first, so it runs last
            RegisterExitHandlers();
            LoopFinished = -1;
            EndProgram(0);
        },
        ::testing::ExitedWithCode(0), "names released");
}

}  // namespace
}  // namespace rulestest
