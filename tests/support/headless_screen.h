// Opens the headless screen once per test process through the engine set-up,
// which also makes the DepthBuffer: for the sprite and game tests. Image
// operations need an open screen, and the page cannot be opened twice. (The
// gfx tests, which cannot use the engine, use support/headless_page.h.)
#pragma once

#include "gfx/platform/platform.h"
#include "sprite/engine.h"

inline void EnsureScreenOpen() {
    static const bool opened = [] {
        InitDepthEngine(ScreenWidth, ScreenHeight);
        return ScreenIsOpen();
    }();
    (void)opened;
}
