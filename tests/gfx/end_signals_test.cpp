// The signals that ask the program to end, as a close request of the window.
#include <gtest/gtest.h>

#include <csignal>

#include "gfx/platform/platform.h"
#include "support/headless_page.h"

namespace {

class EndSignalsTest : public testing::Test {
protected:
    void SetUp() override { EnsurePageOpen(); }
};

// SIGTERM, SIGINT and SIGHUP, once caught, are a close request: taken once,
// and the end of a key wait.
TEST_F(EndSignalsTest, AreACloseRequest) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        CatchEndSignals();
        std::raise(signal);
        EXPECT_EQ(TakeCloseRequest(), -1);
        EXPECT_EQ(TakeCloseRequest(), 0);
        CatchEndSignals();
        std::raise(signal);
        WaitForKey();  // ends at once
        EXPECT_EQ(TakeCloseRequest(), 0) << "the wait took the signal";
    }
    // Each signal finds the default again: a second one ends the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CatchEndSignals();
            std::raise(SIGTERM);
            std::raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
