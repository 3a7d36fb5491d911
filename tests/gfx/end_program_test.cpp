// EndProgram reached while the program holds the screen lock, as after a
// failure between LockScreen and UnlockScreen: the lock is released before the
// exit handlers run, so a handler that waits for a key gets it.
//
// Runs in a child process (a death test) that ends itself after 10 seconds,
// so a hang shows as a failed exit rather than a stuck test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
#include "support/headless_page.h"

namespace {

void WaitForKeyAtExit() {
    WaitForKey();
    std::fprintf(stderr, "key wait ended\n");
}

void EndWhileHoldingTheLock() {
    alarm(10);
    EnsurePageOpen();
    AddExitHandler(WaitForKeyAtExit);
    // The key comes from another thread, as the window's events do; it needs
    // the screen lock to queue the press.
    std::thread([] {
        SleepMilliseconds(50);
        SetHeadlessKey(KeyEscape, true);
    }).detach();
    LockScreen();
    EndProgram(0);
}

// A library the Presenter calls ends the process from that thread (as Xlib's
// default handler does when the display goes): closing the screen at exit
// then runs on the Presenter itself, which must not wait for its own end.
void ExitFromThePresenter() {
    alarm(10);
    EnsurePageOpen();
    RunOnHeadlessPresenter([] { std::exit(3); });
    for (;;) SleepMilliseconds(10);
}

TEST(EndProgramTest, AnExitBegunOnThePresenterEndsWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitFromThePresenter(), ::testing::ExitedWithCode(3), "");
}

TEST(EndProgramTest, ReleasesTheScreenLockBeforeTheExitHandlers) {
    // A fresh process: the parent's screen and Presenter are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndWhileHoldingTheLock(), ::testing::ExitedWithCode(0), "key wait ended");
}

}  // namespace
