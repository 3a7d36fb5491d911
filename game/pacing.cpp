// The frame cap: a running deadline and one sleep per frame.
#include "game/pacing.h"

#include <cmath>

#include "game/key_snapshot.h"
#include "game/options.h"
#include "gfx/platform/platform.h"

double NextFrameSlot;

void WaitForFrameSlot() {
    // A recorded game keeps a pace, so that its file stays small (a line a
    // frame); a replay in the window keeps the pace it was played at.
    const int limit = Options.fpsLimit > 0             ? Options.fpsLimit
                      : KeySourceMode == KeysRecording ? RecordingFramesPerSecond
                                                       : 0;
    const double seconds = KeySourceMode == KeysPlayback ? PlaybackFrameSeconds()
                           : limit > 0                   ? 1.0 / limit
                                                         : 0.0;
    if (seconds > 0) WaitForSlotOf(seconds);
}

void WaitForSlotOf(double seconds) {
    const double now = ClockSeconds();
    if (NextFrameSlot == 0.0 || now > NextFrameSlot + seconds) {
        NextFrameSlot = now + seconds;  // the first frame, or late by a whole slot
        return;
    }
    // One sleep in whole milliseconds, rounded to the nearest: the deadline
    // runs on, so the rounding evens out over the frames.
    const int milliseconds = int(std::lround((NextFrameSlot - now) * 1000.0));
    if (milliseconds > 0) SleepMilliseconds(milliseconds);
    NextFrameSlot += seconds;
}
