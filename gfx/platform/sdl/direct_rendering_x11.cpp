// Whether the X server offers direct rendering, for the SDL backend's choice
// of how to present (gfx/platform/sdl/picture.h). Xlib types stay in this file.
#include <X11/Xlib.h>

#include "gfx/platform/backend.h"

bool X11OffersDirectRendering() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;  // cannot tell: let the renderer find out
    // GL reaches a graphics processor through the server's DRI3 or DRI2, or
    // through the proprietary driver's own extension; a server with none of
    // them (Xvfb, the servers of remote desktops) leaves GL to a software
    // rasteriser.
    bool offered = false;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        offered = offered || XQueryExtension(display, name, &opcode, &event, &error);
    }
    XCloseDisplay(display);
    return offered;
}
