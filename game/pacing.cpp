// The frame cap: a running deadline and one sleep per frame.
#include "game/pacing.h"

#include <cmath>

#include "game/options.h"
#include "gfx/platform.h"

double NextFrameSlot;

void WaitForFrameSlot() {
    if (Options.fpsLimit > 0) WaitForSlotOf(1.0 / Options.fpsLimit);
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
