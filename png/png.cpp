// Placeholder until the decoder lands: every file is refused.
#include "png/png.h"

ImageBuffer* LoadPngImage(const std::string&) { return nullptr; }
ImageBuffer* DecodePngMemory(const uint8_t*, size_t) { return nullptr; }
