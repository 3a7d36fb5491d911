// game/pacing.h — the optional frame pacing of --fps-limit and --vsync.
//
// Without them the loop runs unpaced, as fast as the rendering allows, and
// the Presenter copies the page about every 10 ms, unless a game is being
// recorded: then it keeps to RecordingFramesPerSecond, so that an hour of
// play is a few megabytes (every rule scales by FrameDelta, so the game is
// the same at any pace). Paced, the loop sleeps
// in each frame until that frame's slot is over, so a game that draws a
// frame in a fraction of a slot uses that fraction of a core. The slots
// follow each other from a running deadline: a short sleep in one frame is
// made up in the next, and a frame late by more than a whole slot starts the
// count again instead of hurrying to catch up.
//
// Where the sleep goes decides what a key costs: a paced frame sleeps after
// it has drawn and before it reads the keys (RunMainLoop hands
// WaitForFrameSlot to RunFrame for that), and the Presenter shows each frame
// as soon as it is drawn (PresentEachFrame). A key pressed during the sleep
// is read when the sleep ends, acted on, and drawn and shown by the next
// frame a moment later: a key waits at most one slot, and every frame stays
// on the screen for one slot. The steps of a frame and their order stay as
// without pacing, so a game recorded paced replays unpaced and the other way.
//
// Depends on: game/options.h (Options.fpsLimit, Options.vsync),
// game/key_snapshot.h (a replay's frame lengths), gfx/platform/platform.h
// (clock, sleep, the display's refresh rate).
#pragma once

constexpr int RecordingFramesPerSecond = 120;  // the pace of a recorded game without a limit

extern double NextFrameSlot;  // ClockSeconds at which the next frame may start; 0 before the first

// Frames per second --vsync keeps to where the display does not say its refresh rate.
constexpr int FallbackRefreshRate = 60;

// Seconds of each frame's slot: 1 / Options.fpsLimit, one refresh of the
// display for --vsync, a replay's recorded frame lengths, a recording's
// pace; 0 when unpaced.
double FrameSlotSeconds();

// True when the loop paces itself (FrameSlotSeconds can be more than 0):
// InitProgram then has the Presenter show each frame as it is drawn.
bool LoopIsPaced();

// In every frame of the main loop, between its drawing and its keys: sleeps
// until the frame's slot is over when paced; returns at once otherwise.
void WaitForFrameSlot();

// Sleeps until `seconds` after the previous slot (ClockSeconds), keeping the
// running deadline. Used by WaitForFrameSlot with FrameSlotSeconds.
void WaitForSlotOf(double seconds);
