// sprite/engine.h — the engine's screen set-up and frame timing.
//
// InitDepthEngine opens the screen and creates the DepthBuffer that every
// depth-tested draw works against; UpdateFrameTiming measures FrameDelta, the
// seconds between two rendered frames by which every rate of the game is
// multiplied, and counts frames per second. Game thread only.
//
// Depends on: gfx/platform/platform.h, gfx/image.h.
#pragma once

#include <cstdint>

#include "gfx/image.h"

extern int32_t EngineWidth;       // screen width given to InitDepthEngine; clipping width
extern int32_t EngineHeight;      // screen height given to InitDepthEngine
extern ImageBuffer* DepthBuffer;  // one depth pixel per screen pixel; null before InitDepthEngine
constexpr double InitialFrameDelta = 0.01;  // seconds; FrameDelta before the first frame
extern double FrameDelta;     // seconds between the last two UpdateFrameTiming calls; 0.01 at start
extern double LastFrameTime;  // ClockSeconds at the end of the last UpdateFrameTiming
extern int32_t FramesPerSecond;  // frames counted in the last completed sample
extern int32_t FrameCounter;     // frames counted since the last sample
extern double FpsSampleTime;     // ClockSeconds when the last sample was taken

// Opens the width x height screen and creates the DepthBuffer (all pixels 0);
// returns it. Called once at start-up; results are not checked.
ImageBuffer* InitDepthEngine(int32_t width, int32_t height);

// Called first thing in every rendered frame: counts the frame, takes a
// frames-per-second sample when more than a second has passed since the last
// one, and sets FrameDelta to the time since the previous call.
void UpdateFrameTiming();

// The timing as the program starts with it: FrameDelta 0.01 s, the last frame
// taken now, no frames counted and no sample taken (the next frame takes one,
// so FramesPerSecond reads 1 during the first second). For a new game.
void ResetFrameTiming();

// Forgets the time since the last frame, after the game stood still (paused,
// or at the game-over message): the next UpdateFrameTiming measures from now,
// and frames per second are counted afresh from now on.
void RestartFrameTiming();
