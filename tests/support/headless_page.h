// Opens the headless screen once per test process, with the platform layer
// alone: for the gfx tests, which link nothing above gfx/. Image operations
// need an open screen, and the page cannot be opened twice. The tests of the
// layers above use support/headless_screen.h, which also makes the DepthBuffer.
#pragma once

#include "gfx/platform/platform.h"

inline void EnsurePageOpen() {
    static const bool opened = [] {
        OpenScreen(ScreenWidth, ScreenHeight, 32, 1, true);
        return ScreenIsOpen();
    }();
    (void)opened;
}
