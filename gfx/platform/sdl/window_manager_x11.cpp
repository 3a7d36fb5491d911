// Whether a window manager runs on the X server, for the SDL backend's full
// screen (gfx/platform/sdl/window.cpp). Xlib types stay in this file (its names
// would clash with the backend's).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "gfx/platform/backend.h"

namespace {

// Errors while reading: a window named by a window manager that has gone
// since is a BadWindow, which Xlib's own handler would answer by ending the
// program.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The window named by `property` on `window`, or None.
Window WindowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

}  // namespace

bool X11WindowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;  // cannot tell: leave full screen to the window library
    // A window manager names a window of its own on the root window, and that
    // window names itself; a root property left by one that ended names a
    // window that is gone or does not name itself.
    const auto previous = XSetErrorHandler(IgnoreError);
    bool runs = false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        const Window own = WindowProperty(display, DefaultRootWindow(display), check);
        runs = own != None && WindowProperty(display, own, check) == own;
    }
    XSync(display, False);  // any error arrives while errors are still ignored
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return runs;
}
