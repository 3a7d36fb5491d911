// The signals that ask a program to end (kill, Ctrl+C, a closed terminal) as
// a close request of the window: the game ends as on Esc.
#include <csignal>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

void TakeSignal(int) {
    ScreenEndSignalled();
}

}  // namespace

void CatchEndSignals() {
    struct sigaction action = {};
    action.sa_handler = TakeSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on; the second signal finds the default again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}
