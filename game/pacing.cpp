// The frame pacing: a running deadline and one sleep per frame.
#include "game/pacing.h"

#include "game/key_snapshot.h"
#include "game/options.h"
#include "gfx/platform/platform.h"

double NextFrameSlot;

double FrameSlotSeconds() {
    // A replay in the window keeps the pace it was played at; a recorded game
    // keeps a pace, so that its file stays small (a line a frame).
    if (KeySourceMode == KeysPlayback) return PlaybackFrameSeconds();
    if (Options.vsync != 0) {
        const int rate = DisplayRefreshRate();
        return 1.0 / (rate > 0 ? rate : FallbackRefreshRate);
    }
    if (Options.fpsLimit > 0) return 1.0 / Options.fpsLimit;
    return KeySourceMode == KeysRecording ? 1.0 / RecordingFramesPerSecond : 0.0;
}

bool LoopIsPaced() {
    return KeySourceMode != KeysLive || Options.vsync != 0 || Options.fpsLimit > 0;
}

void WaitForFrameSlot() {
    const double seconds = FrameSlotSeconds();
    if (seconds > 0) WaitForSlotOf(seconds);
}

void WaitForSlotOf(double seconds) {
    const double now = ClockSeconds();
    if (NextFrameSlot == 0.0 || now > NextFrameSlot + seconds) {
        NextFrameSlot = now + seconds;  // the first frame, or late by a whole slot
        return;
    }
    SleepSeconds(NextFrameSlot - now);
    NextFrameSlot += seconds;
}
