// game/projection.h — the isometric projection of board cells.
//
// A cell (a, b) drawn at vertical offset h has its sprite's top-left corner at
// (ProjectX, ProjectY) and is depth-tested with ProjectDepth, which does not
// depend on h: a block in the air takes the depth of the board cell below it.
// One step in a moves a cell 12 pixels right and 6 up, one step in b 12 right
// and 6 down. Larger depth is nearer the viewer. The board is projected from
// BoardOrigin; the next-block preview projects its grid from an origin of its
// own (game/displays.cpp).
#pragma once

#include <cmath>
#include <cstdint>

// Screen point of cell (0, 0) drawn at offset 0: where a projected grid sits.
struct ProjectionOrigin {
    int32_t x, y;  // pixels
};

constexpr ProjectionOrigin BoardOrigin = {60, 320};

inline int32_t ProjectX(int32_t a, int32_t /*h*/, int32_t b,
                        ProjectionOrigin origin = BoardOrigin) {
    return int32_t(std::nearbyint(a * 24 / 2.0 + b * 24 / 2.0 + origin.x));
}
inline int32_t ProjectY(int32_t a, int32_t h, int32_t b, ProjectionOrigin origin = BoardOrigin) {
    return (b * 12) / 2 + h - (a * 12) / 2 + origin.y;
}
inline int32_t ProjectDepth(int32_t a, int32_t /*h*/, int32_t b) {
    return 6 * (b - a) + 336;
}
