// game/pacing.h — the optional frame cap of --fps-limit.
//
// Without the option the loop runs unpaced, as fast as the rendering allows,
// unless a game is being recorded: then it keeps to RecordingFramesPerSecond,
// so that an hour of play is a few megabytes (every rule scales by FrameDelta,
// so the game is the same at any pace).
// With it, the loop sleeps after each frame until that frame's slot is over,
// so a game that draws a frame in a fraction of a slot uses that fraction of
// a core. The slots follow each other from a running deadline: a short sleep
// in one frame is made up in the next, and a frame late by more than a whole
// slot starts the count again instead of hurrying to catch up.
//
// Depends on: game/options.h (Options.fpsLimit), gfx/platform/platform.h (clock, sleep).
#pragma once

constexpr int RecordingFramesPerSecond = 120;  // the pace of a recorded game without --fps-limit

extern double NextFrameSlot;  // ClockSeconds at which the next frame may start; 0 before the first

// After every frame of the main loop: sleeps until the next slot when a
// limit is set (Options.fpsLimit, or a replay's recorded frame lengths,
// game/recording.h); returns at once otherwise.
void WaitForFrameSlot();

// Sleeps until `seconds` after the previous slot (ClockSeconds), keeping the
// running deadline. Used by WaitForFrameSlot with 1 / limit.
void WaitForSlotOf(double seconds);
