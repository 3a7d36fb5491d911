// The screen page, its lock and changed rows, the key states and the console,
// on the headless backend.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gfx/backend.h"
#include "gfx/headless.h"
#include "gfx/platform.h"
#include "support/headless_page.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsurePageOpen();
        SetHeadlessActive(true);
        for (int key = 0; key < 128; ++key) SetHeadlessKey(key, false);
        ScreenPresentNow();
    }
};

// Paints every page row with a colour without marking it, then lets the
// program mark [first, last] and presents at once; returns the rows the
// window took.
std::vector<int> PresentedRows(int first, int last, uint32_t colour) {
    LockScreen();
    std::fill(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight, colour);
    UnlockScreen(first, last);
    ScreenPresentNow();
    const std::vector<uint32_t> window = HeadlessWindowPixels();
    std::vector<int> rows;
    for (int row = 0; row < ScreenHeight; ++row) {
        if (window[size_t(row) * ScreenWidth] == colour) rows.push_back(row);
    }
    return rows;
}

TEST_F(ScreenTest, UnlockScreenMarksTheGivenRows) {
    struct Case {
        int first, last;
        int expectedFirst, expectedCount;
    } cases[] = {
        {-1, -1, 0, 480},  {10, 20, 10, 11}, {10, 5, -1, 0},
        {470, 480, -1, 0}, {-5, 3, 0, 4},    {475, -1, 475, 5},
    };
    uint32_t colour = 0xFF000100;
    for (const Case& c : cases) {
        colour += 0x10;
        const std::vector<int> rows = PresentedRows(c.first, c.last, colour);
        ASSERT_EQ(int(rows.size()), c.expectedCount) << c.first << ".." << c.last;
        if (c.expectedCount) {
            EXPECT_EQ(rows.front(), c.expectedFirst);
            EXPECT_EQ(rows.back(), c.expectedFirst + c.expectedCount - 1);
        }
    }
}

TEST_F(ScreenTest, LockTwiceThenOneUnlockLeavesItFree) {
    LockScreen();
    LockScreen();
    UnlockScreen(10, 5);
    // Another thread can now take the lock: a key read from there completes.
    std::atomic<bool> done{false};
    std::thread other([&] {
        const bool took = BeginScreenOperation();
        EndScreenOperationUnchanged(took);
        done = took;
    });
    other.join();
    EXPECT_TRUE(done.load());
}

TEST_F(ScreenTest, KeyHeldAnswersSetOneScancodes) {
    EXPECT_EQ(KeyHeld(KeyUp), 0);
    SetHeadlessKey(KeyUp, true);
    EXPECT_EQ(KeyHeld(KeyUp), -1);
    EXPECT_EQ(KeyHeld(KeyDown), 0);
    for (int outside : {-1, 128, 200}) EXPECT_EQ(KeyHeld(outside), 0);
    SetHeadlessKey(KeyUp, false);
    EXPECT_EQ(KeyHeld(KeyUp), 0);
}

TEST_F(ScreenTest, DeactivationClearsKeysUntilActiveAgain) {
    SetHeadlessKey(KeySpace, true);
    EXPECT_EQ(KeyHeld(KeySpace), -1);
    SetHeadlessActive(false);
    EXPECT_EQ(KeyHeld(KeySpace), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the Presenter runs meanwhile
    EXPECT_EQ(KeyHeld(KeySpace), 0);
    SetHeadlessActive(true);
    EXPECT_EQ(KeyHeld(KeySpace), -1);
}

TEST_F(ScreenTest, WaitForKeyEndsOnAKeyPressOrACloseRequest) {
    RequestHeadlessClose();  // leaves no earlier press pending after the next wait
    WaitForKey();
    for (int way = 0; way < 2; ++way) {
        std::thread presser([way] {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            if (way == 0)
                SetHeadlessKey(KeyEscape, true);
            else
                RequestHeadlessClose();
        });
        const auto start = std::chrono::steady_clock::now();
        WaitForKey();
        const auto waited = std::chrono::steady_clock::now() - start;
        presser.join();
        EXPECT_GE(waited, std::chrono::milliseconds(50));
        SetHeadlessKey(KeyEscape, false);
    }
}

TEST_F(ScreenTest, PrintLineWritesWhiteOnBlackAtTheCursor) {
    LockScreen();
    std::fill(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight, 0xFF123456u);
    UnlockScreen(-1, -1);
    PrintLine("Error loading sprites!");
    const uint32_t* page = ScreenPixels();
    int ink = 0, paper = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 22 * 8; ++x) {
            const uint32_t pixel = page[y * ScreenWidth + x];
            ink += pixel == 0xFFFFFFFFu;
            paper += pixel == 0xFF000000u;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(ink + paper, 8 * 22 * 8);
    EXPECT_EQ(page[0 * ScreenWidth + 22 * 8], 0xFF123456u);  // the rest of the row is left alone
    // The window shows the line without an UnlockScreen.
    ScreenPresentNow();
    EXPECT_EQ(HeadlessWindowPixels()[size_t(8) * ScreenWidth], page[size_t(8) * ScreenWidth]);
}

TEST_F(ScreenTest, PrintLineScrollsAtTheBottom) {
    for (int line = 0; line < 61; ++line) PrintLine(line == 60 ? "X" : "");
    // The "X" is written on the last text row (59); its line break scrolls the
    // page up, leaving it on row 58 and an empty row 59.
    const uint32_t* page = ScreenPixels();
    auto inkOnTextRow = [&](int textRow) {
        int ink = 0;
        for (int y = textRow * 8; y < textRow * 8 + 8; ++y)
            for (int x = 0; x < 8; ++x) ink += page[y * ScreenWidth + x] == 0xFFFFFFFFu;
        return ink;
    };
    EXPECT_GT(inkOnTextRow(58), 4);
    EXPECT_EQ(inkOnTextRow(59), 0);
}

// The Presenter never shows a frame half drawn: the game thread paints whole
// frames of one colour under the lock while the Presenter copies rows.
TEST(ScreenThreads, PresenterNeverShowsAPartlyDrawnFrame) {
    EnsurePageOpen();
    std::atomic<bool> stop{false};
    std::thread game([&] {
        uint32_t colour = 0xFF000000;
        while (!stop.load()) {
            ++colour;
            LockScreen();
            uint32_t* page = ScreenPixels();
            for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) page[i] = colour;
            UnlockScreen(-1, -1);
            (void)KeyHeld(KeyEscape);
        }
    });
    // Let the Presenter show at least one frame of the game thread before looking.
    const long start = HeadlessPresentCount() + 2;
    while (HeadlessPresentCount() < start)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int checked = 0;
    int torn = 0;
    while (HeadlessPresentCount() < start + 20) {
        const std::vector<uint32_t> window = HeadlessWindowPixels();
        for (uint32_t pixel : window) {
            if (pixel != window[0]) {
                ++torn;
                break;
            }
        }
        ++checked;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    stop = true;
    game.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(checked, 5);
}

}  // namespace
