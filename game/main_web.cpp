// Entry of the game in the browser: start-up, then one frame per display
// refresh, run by the browser's main loop rather than a loop of our own (a
// page must hand its one thread back to the browser after every frame). The
// frame is the desktop's RunFrame; the waits inside the game (the game-over
// message, the pause, the key after a failed start-up) sleep through
// Asyncify and so keep working unchanged. A page has no command line, so
// Options keep their defaults: no seed, no --fps-limit (the display paces
// the frames, and the desktop's WaitForFrameSlot is never called here), no
// recording. It keeps no settings either (game/settings_unkept.cpp): the
// page keeps its own few in the browser and hands them over, the colour
// symbols through SetColourSymbols and the effects' volume as
// Module.effectsVolume, which the page's sound reads (gfx/platform/web/audio.cpp).
#include <emscripten.h>

#include "game/assets.h"
#include "game/options.h"
#include "game/program.h"
#include "game/session.h"
#include "game/settings.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/web/web.h"
#include "sprite/engine.h"

namespace {

void RunWebFrame() {
    // A hidden page gets no frames at all; one without the focus gets no
    // keys. Either way the game stands paused, as P leaves it.
    if (!PageActive()) PauseGame();
    RunFrame();
    EndWebFrame();
    ReportFrameRate(FramesPerSecond);
    if (QuitRequested == 0) return;
    LoopFinished = -1;
    emscripten_cancel_main_loop();
    EndProgram(0);
}

}  // namespace

// The page's colour symbols switch: before start-up (the page calls it once
// the program is loaded, with the choice it keeps) or at any time after.
extern "C" EMSCRIPTEN_KEEPALIVE void SetColourSymbols(int on) {
    Options.symbols = on != 0 ? -1 : 0;  // what start-up's StartWithSettings applies
    ShowColourSymbols(on != 0);
}

int main() {
    RegisterExitHandlers();
    StartSettings();  // the defaults: nothing is kept between visits
    InitProgram();
    NewGame();
    // 0 frames per second: paced by the display's refresh (requestAnimationFrame).
    emscripten_set_main_loop(RunWebFrame, 0, 1);
}
