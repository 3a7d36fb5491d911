// Placeholder until BMP loading lands.
#include "gfx/bmp.h"

int LoadBmpInto(const std::string&, ImageBuffer*) { return 1; }
