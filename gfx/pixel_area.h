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

// Whether the area holds no pixel.
constexpr bool AreaEmpty(PixelArea area) {
    return area.left >= area.right || area.top >= area.bottom;
}

// The part of the area within columns [0, width) and rows [0, height): on the
// screen, an image or a summary of that size. Empty when none of it is.
constexpr PixelArea ClipArea(PixelArea area, int32_t width, int32_t height) {
    return {area.left > 0 ? area.left : 0, area.top > 0 ? area.top : 0,
            area.right < width ? area.right : width, area.bottom < height ? area.bottom : height};
}

// The smallest area holding both: a bounding box grown by another area. An
// empty area adds nothing, wherever it lies.
constexpr PixelArea JoinAreas(PixelArea a, PixelArea b) {
    if (AreaEmpty(b)) return a;
    if (AreaEmpty(a)) return b;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
