// Placeholder until the on-screen displays land.
#include "game/displays.h"

void DrawDisplays() {}
