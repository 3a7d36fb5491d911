// Placeholder until text drawing lands.
#include "gfx/text.h"

int DrawText(DrawTarget, int32_t, int32_t, std::string_view, const ImageBuffer*) { return 1; }
