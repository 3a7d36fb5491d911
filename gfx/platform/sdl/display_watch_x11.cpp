// The SDL backend's watch on its connection to the X server. Xlib types stay
// in this file (its names would clash with the backend's).
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/platform/backend.h"

namespace {

char Caption[256];  // the program's name, for the line LostDisplay prints

// Xlib's handler of a broken connection to the X server, called on whichever
// thread noticed (the Presenter, servicing the window). Xlib's own prints a
// line and calls exit(), which runs the exit handlers on that thread: they
// would wait for keys from a window that is gone and for the Presenter to end
// while running on it. Nothing can be shown any more, so the program ends
// here, at once: the line, then _exit(1), which runs no handler, so a
// pending WaitForKey ends with everything else. The handler must not return;
// Xlib would exit itself then.
int LostDisplay(Display* display) {
    const int error = errno;
    const char* where = display ? DisplayString(display) : "";
    char cause[160];
    if (error == 0 || error == EPIPE || error == ECONNRESET || error == EAGAIN)
        std::snprintf(cause, sizeof cause, "the X server at %s closed the connection", where);
    else
        std::snprintf(cause, sizeof cause, "the connection to the X server at %s failed: %s", where,
                      std::strerror(error));
    std::fflush(stdout);
    std::fprintf(stderr, "%s: lost the display (%s)\n", Caption, cause);
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void WatchX11Display(const std::string& caption) {
    std::snprintf(Caption, sizeof Caption, "%s", caption.c_str());
    // The handler is the process's, for every connection; SDL's X11 driver
    // loads the same libX11 that is linked here.
    XSetIOErrorHandler(LostDisplay);
}
