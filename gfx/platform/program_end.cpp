// The end of the program: the exit handlers and EndProgram.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/platform/platform.h"

namespace {

std::vector<void (*)()> ExitHandlers;

}  // namespace

void AddExitHandler(void (*handler)()) {
    ExitHandlers.push_back(handler);
}

void EndProgram(int code) {
    // A failure between LockScreen and UnlockScreen ends the program with the
    // lock held; the Presenter needs it to deliver the key a handler waits for.
    UnlockScreenUnchanged();
    // The handlers run while the window is still open: one may wait for a key,
    // and the sound must close before the window does (see CloseAudio).
    // Handlers may register others or end the program again; take each one off first.
    while (!ExitHandlers.empty()) {
        void (*handler)() = ExitHandlers.back();
        ExitHandlers.pop_back();
        handler();
    }
    CloseScreen();
    std::fflush(stdout);
    std::exit(code);
}
