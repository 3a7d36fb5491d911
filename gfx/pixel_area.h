// gfx/pixel_area.h — a rectangle of pixels, as the screen, images and the
// sprite engine's summaries name areas.
#pragma once

#include <cstdint>

// Columns [left, right) of rows [top, bottom); empty when left >= right or
// top >= bottom.
struct PixelArea {
    int32_t left, top, right, bottom;
    bool operator==(const PixelArea&) const = default;
};
