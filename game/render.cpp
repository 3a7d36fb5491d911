// Placeholder until scene rendering lands: the bare frame times itself and
// shows the page as it stands.
#include "game/render.h"

#include "gfx/platform.h"
#include "sprite/engine.h"

int32_t OutlineGrey = 255;
int32_t OutlineRising = -1;
double PulseClock = 0.0;

void RenderFrame() {
    UpdateFrameTiming();
    LockScreen();
    UnlockScreen(-1, -1);
}
void DrawCurrentOutline() {}
