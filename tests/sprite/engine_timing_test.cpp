// Engine set-up and frame timing on the headless clock.
#include <gtest/gtest.h>

#include "gfx/image.h"
#include "gfx/platform/headless/headless.h"
#include "sprite/engine.h"
#include "support/headless_screen.h"

namespace {

TEST(EngineTiming, SetUpMakesAZeroDepthBuffer) {
    EnsureScreenOpen();
    EXPECT_EQ(EngineWidth, 640);
    EXPECT_EQ(EngineHeight, 480);
    ASSERT_NE(DepthBuffer, nullptr);
    EXPECT_EQ(DepthBuffer->pitch, 2560u);
    EXPECT_EQ(ReadPixel(DepthBuffer, 639, 479), 0u);
}

TEST(EngineTiming, DeltaAndFramesPerSecond) {
    SetHeadlessClock(500.0);
    LastFrameTime = 500.0;
    FpsSampleTime = 0.0;
    FrameCounter = 0;
    // The first frame takes a sample at once: the clock is far past the sample time.
    AdvanceHeadlessClock(0.016);
    UpdateFrameTiming();
    EXPECT_NEAR(FrameDelta, 0.016, 1e-9);
    EXPECT_EQ(FramesPerSecond, 1);
    // Frames every 10 ms: the next sample comes after more than a second.
    const double sample = FpsSampleTime;
    int frames = 0;
    while (ClockSeconds() - sample <= 1.0) {
        AdvanceHeadlessClock(0.01);
        UpdateFrameTiming();
        ++frames;
        if (frames < 100) {
            EXPECT_EQ(FramesPerSecond, 1);
        }
    }
    EXPECT_NEAR(FramesPerSecond, 100, 1);
    EXPECT_NEAR(FrameDelta, 0.01, 1e-9);
}

TEST(EngineTiming, ExactlyOneSecondTakesNoSample) {
    SetHeadlessClock(1000.0);
    FpsSampleTime = 999.0;
    FrameCounter = 0;
    FramesPerSecond = 7;
    UpdateFrameTiming();
    EXPECT_EQ(FramesPerSecond, 7);
    AdvanceHeadlessClock(0.001);
    UpdateFrameTiming();
    EXPECT_EQ(FramesPerSecond, 2);
}

}  // namespace
