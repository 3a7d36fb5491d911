// Entry of the game: opens the screen and runs frames until Esc.
// Placeholder spine until the rules of play land.
#include "gfx/platform.h"
#include "gfx/random.h"
#include "game/render.h"
#include "sprite/engine.h"

int main() {
    SeedRandom(ClockSeconds());
    InitDepthEngine(640, 480);
    while (!KeyHeld(KeyEscape)) RenderFrame();
    EndProgram(0);
}
