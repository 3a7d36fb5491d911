// The console's requests to end the program (Ctrl+C or Ctrl+Break in the
// console the game was started from and attached to, that console's window
// closed) as a close request of the window: the game ends as on Esc. Windows
// has no SIGTERM or SIGHUP from outside; a program asked to end by the task
// manager or taskkill gets a close message at its window, which the SDL
// backend takes as the close button.
#include <windows.h>

#include <atomic>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

std::atomic<bool> Requested;  // one request was passed on

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI TakeConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // The second request ends the program at once, as without this handler.
    if (Requested.exchange(true)) return FALSE;
    ScreenEndSignalled();
    // A closed console ends the process once this returns: the game is given
    // the few seconds Windows allows to end by itself first.
    if (event == CTRL_CLOSE_EVENT) Sleep(4000);
    return TRUE;
}

}  // namespace

void CatchEndSignals() {
    SetConsoleCtrlHandler(TakeConsoleEvent, TRUE);
}
