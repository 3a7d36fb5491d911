// The SDL backend on a system without X11 (Windows): SDL has no x11 driver
// there, so the watch on the X connection and the looks for a window manager
// and for direct rendering (gfx/platform/backend.h) are never asked for;
// these stand in for them. Desktop full screen always has the system's own
// window manager to answer it.
#include <string>

#include "gfx/platform/backend.h"

void WatchX11Display(const std::string&) {}

bool X11WindowManagerRuns() {
    return true;
}

bool X11OffersDirectRendering() {
    return true;
}
