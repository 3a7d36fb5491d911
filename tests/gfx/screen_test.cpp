// The screen page, its lock and changed rows, the key states and the console,
// on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "gfx/platform/backend.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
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

// Whether a screen operation on another thread takes the lock (and so
// completes) while this thread holds none.
bool AnotherThreadTakesTheLock() {
    bool took = false;
    std::thread other([&] {
        took = BeginScreenOperation();
        EndScreenOperationUnchanged(took);
    });
    other.join();
    return took;
}

// Each refusal names its reason and leaves the open page as it was.
TEST_F(ScreenTest, OpenScreenRefusesWithItsReason) {
    struct Case {
        int width, height, bits, pages;
        ScreenStatus reason;
    } cases[] = {
        {0, 480, 32, 1, ScreenBadSize},       {640, -1, 32, 1, ScreenBadSize},
        {641, 480, 32, 1, ScreenBadSize},     {640, 481, 32, 1, ScreenBadSize},
        {640, 480, 16, 1, ScreenBadDepth},    {640, 480, 32, 0, ScreenNoPages},
        {640, 480, 32, 1, ScreenAlreadyOpen},
    };
    LockScreen();
    ScreenPixels()[0] = 0xFF123456u;
    UnlockScreenUnchanged();
    for (const Case& c : cases) {
        EXPECT_EQ(OpenScreen(c.width, c.height, c.bits, c.pages, true), c.reason)
            << c.width << " x " << c.height << ", " << c.bits << " bits, " << c.pages << " pages";
    }
    EXPECT_TRUE(ScreenIsOpen());
    EXPECT_EQ(ScreenPixels()[0], 0xFF123456u);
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
    EXPECT_TRUE(AnotherThreadTakesTheLock());
}

TEST_F(ScreenTest, AnUnchangedReleaseFreesTheLockAndMarksNothing) {
    const std::vector<int> before = PresentedRows(-1, -1, 0xFF000201u);
    ASSERT_EQ(before.size(), size_t(ScreenHeight));
    LockScreen();
    std::fill(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight, 0xFF000202u);
    UnlockScreenUnchanged();
    UnlockScreenUnchanged();  // not held any more: does nothing
    ScreenPresentNow();
    const std::vector<uint32_t> window = HeadlessWindowPixels();
    EXPECT_EQ(std::count(window.begin(), window.end(), 0xFF000202u), 0);
    EXPECT_TRUE(AnotherThreadTakesTheLock());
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
    ScreenRefreshKeysNow();  // a refresh while inactive leaves the held key up
    EXPECT_EQ(KeyHeld(KeySpace), 0);
    SetHeadlessActive(true);
    EXPECT_EQ(KeyHeld(KeySpace), -1);
}

// A key that went down and up between two refreshes of the key states: the
// program holds the lock, so the refreshes below are the only ones.
TEST_F(ScreenTest, ATapCountsAsHeldFromTheNextRefreshUntilTheGameHasAskedAboutIt) {
    for (int key : {KeyEscape, KeySpace, KeyAlt}) {
        LockScreen();
        TapHeadlessKey(key);
        EXPECT_EQ(KeyHeld(key), 0) << key << ": not yet refreshed";
        ScreenRefreshKeysNow();
        EXPECT_EQ(KeyHeld(key), -1) << key << ": the refresh after the tap publishes it";
        ScreenRefreshKeysNow();
        EXPECT_EQ(KeyHeld(key), 0) << key << ": asked about, so up from the next refresh";
        UnlockScreenUnchanged();
    }
    // A tap stays while the game asks about nothing (its thread kept waiting),
    // and for ten refreshes (a tenth of a second) of a game asking about other
    // keys; then it is gone.
    LockScreen();
    TapHeadlessKey(KeyEscape);
    for (int refresh = 0; refresh < 30; ++refresh) ScreenRefreshKeysNow();
    EXPECT_EQ(KeyHeld(KeyEscape), -1);
    TapHeadlessKey(KeySpace);
    for (int refresh = 0; refresh < 10; ++refresh) {
        ScreenRefreshKeysNow();
        (void)KeyHeld(KeyUp);
    }
    EXPECT_EQ(KeyHeld(KeySpace), -1);
    TapHeadlessKey(KeySpace);
    for (int refresh = 0; refresh < 11; ++refresh) {
        ScreenRefreshKeysNow();
        (void)KeyHeld(KeyUp);
    }
    EXPECT_EQ(KeyHeld(KeySpace), 0);
    // A key held across refreshes stays down; a tap on an inactive window is not kept.
    SetHeadlessKey(KeyUp, true);
    ScreenRefreshKeysNow();
    ScreenRefreshKeysNow();
    EXPECT_EQ(KeyHeld(KeyUp), -1);
    SetHeadlessActive(false);
    TapHeadlessKey(KeyAlt);
    SetHeadlessActive(true);
    EXPECT_EQ(KeyHeld(KeyAlt), 0);
    UnlockScreenUnchanged();
}

TEST_F(ScreenTest, ACloseRequestIsTakenOnceOrEndsAKeyWait) {
    RequestHeadlessClose();
    WaitForKey();  // ends at once: the request queued a key press
    EXPECT_EQ(TakeCloseRequest(), 0) << "the wait consumed the request as its key press";
    RequestHeadlessClose();
    EXPECT_EQ(TakeCloseRequest(), -1);
    EXPECT_EQ(TakeCloseRequest(), 0);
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

// Taps through the running Presenter: each one shows as held for long enough
// that a loop reading the key state sees it.
TEST(ScreenThreads, EveryTapReachesTheKeyStates) {
    EnsurePageOpen();
    SetHeadlessActive(true);
    int seen = 0;
    for (int tap = 0; tap < 20; ++tap) {
        const int key = tap % 2 ? KeySpace : KeyAlt;
        TapHeadlessKey(key);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        bool held = false;
        while (!held && std::chrono::steady_clock::now() < deadline) {
            held = KeyHeld(key) != 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        seen += held;
        // The refresh after the publishing one lets it go again.
        while (KeyHeld(key) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(seen, 20);
}

// Seconds on the steady clock, as HeadlessRefreshTimes gives them.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The given share of the intervals between the sorted times is at most the result.
double IntervalPercentile(const std::vector<double>& times, double share) {
    std::vector<double> intervals;
    for (size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
    std::sort(intervals.begin(), intervals.end());
    return intervals[size_t(std::ceil(share * double(intervals.size()))) - 1];
}

// The Presenter keeps refreshing about every 10 ms while another thread draws
// whole frames under the lock as fast as it can, reading keys between frames
// as the game does: the 99th percentile of the intervals stays within 25 ms.
// A plain 10 ms sleeper on a third thread measures what the machine's load
// alone does to a thread's wake-ups. The Presenter wakes twice per refresh (at
// its time, then when the lock comes free) and shares the processors with the
// drawing loop, so the 25 ms are extended by twice the sleeper's lateness past
// its 10 ms: nothing on an idle machine, a few milliseconds on a busy one. A
// lock that goes to the game thread every time misses by 100 ms and more.
TEST(ScreenThreads, PresenterKeepsItsPaceUnderAnUncappedDrawingLoop) {
    EnsurePageOpen();
    std::atomic<bool> stop{false};
    long frames = 0;
    const double start = SteadySeconds();
    std::thread game([&] {
        // Rows are copied whole, so a frame costs about the same with and
        // without ThreadSanitizer, which checks a copy once rather than per pixel.
        std::vector<uint32_t> row(ScreenWidth);
        uint32_t colour = 0xFF000000;
        while (!stop.load()) {
            std::fill(row.begin(), row.end(), ++colour);
            LockScreen();
            uint32_t* page = ScreenPixels();
            for (int y = 0; y < ScreenHeight; ++y)
                std::memcpy(page + y * ScreenWidth, row.data(), ScreenPitch);
            UnlockScreen(-1, -1);
            for (int key : {KeyUp, KeyDown, KeyLeft, KeyRight, KeySpace, KeyAlt, KeyEscape})
                (void)KeyHeld(key);
            ++frames;
        }
    });
    std::vector<double> sleeperTimes;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        sleeperTimes.push_back(SteadySeconds());
    }
    stop = true;
    game.join();
    const double end = SteadySeconds();

    std::vector<double> times = HeadlessRefreshTimes();
    std::erase_if(times, [&](double t) { return t < start || t > end; });
    ASSERT_GT(times.size(), 50u) << "the Presenter hardly ran";
    const double presenter = IntervalPercentile(times, 0.99);
    const double sleeper = IntervalPercentile(sleeperTimes, 0.99);
    std::printf(
        "%zu refreshes while %ld frames were drawn; p99 interval %.1f ms (median %.1f "
        "ms), a plain sleeper's p99 %.1f ms\n",
        times.size(), frames, presenter * 1e3, IntervalPercentile(times, 0.5) * 1e3, sleeper * 1e3);
    EXPECT_GT(frames, long(times.size())) << "the drawing loop was not uncapped";
    EXPECT_LE(presenter, 0.025 + 2 * std::max(0.0, sleeper - 0.010));
}

}  // namespace
