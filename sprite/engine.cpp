// Engine screen set-up and frame timing.
#include "sprite/engine.h"

#include "gfx/platform/platform.h"

// Keeps the screen size, depth image and frame clock in globals; UpdateFrameTiming measures from
// the LastFrameTime left by its previous call, a reset or a restart.
int32_t EngineWidth;
int32_t EngineHeight;
ImageBuffer* DepthBuffer;
double FrameDelta = InitialFrameDelta;
// Taken before the program's entry runs, so the first measured frame spans
// the whole start-up.
double LastFrameTime = ClockSeconds();
int32_t FramesPerSecond;
int32_t FrameCounter;
double FpsSampleTime;

ImageBuffer* InitDepthEngine(int32_t width, int32_t height) {
    EngineWidth = width;
    EngineHeight = height;
    OpenScreen(width, height, 32, 1, true);
    DepthBuffer = CreateImage(width, height, 0, 0);
    return DepthBuffer;
}

void UpdateFrameTiming() {
    ++FrameCounter;
    if (ClockSeconds() - FpsSampleTime > 1.0) {
        // The count is not divided by the time elapsed: 61 frames over 1.02 s read as 61.
        FramesPerSecond = FrameCounter;
        FrameCounter = 0;
        FpsSampleTime = ClockSeconds();
    }
    FrameDelta = ClockSeconds() - LastFrameTime;
    LastFrameTime = ClockSeconds();
}

void ResetFrameTiming() {
    FrameDelta = InitialFrameDelta;
    LastFrameTime = ClockSeconds();
    FramesPerSecond = 0;
    FrameCounter = 0;
    FpsSampleTime = 0.0;
}

void RestartFrameTiming() {
    LastFrameTime = ClockSeconds();
    // Starts a full second of counting, where the zero in ResetFrameTiming lets the next frame
    // sample at once.
    FpsSampleTime = LastFrameTime;
    FrameCounter = 0;
}
