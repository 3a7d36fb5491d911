// Opens the headless screen once per test process. Image operations need an
// open screen, and the page cannot be opened twice.
#pragma once

#include "gfx/platform.h"
#include "sprite/engine.h"

inline void EnsureScreenOpen() {
    static const bool opened = [] {
        InitDepthEngine(ScreenWidth, ScreenHeight);
        return ScreenIsOpen();
    }();
    (void)opened;
}
