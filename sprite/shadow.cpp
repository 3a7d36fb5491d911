// CastShadow: darkens the surfaces below a shadow image.
//
// Each shadow pixel in row i walks down its screen column from row y + i and
// halves the first run of pixels whose stored depth is depth + i and whose
// height level is at least height + HeightBias; pixels of that depth but a
// lower level are passed over, and the first pixel of another depth after a
// darkened run ends the walk.
//
// Done pixel by pixel, a shadow cast from high above its surface walks the
// same rows once for every shadow row. Here one walk down each column serves
// every shadow row of that column: the walks differ only in the depth they
// look for (depth + i, distinct for every i), so a stored depth names the one
// walk it can concern, i = stored - depth. At most one walk is inside a
// darkened run at any row (a run ends at the first pixel of another depth), so
// the state is one flag plus which walks have ended. The result is identical
// to the pixel-by-pixel walk, which remains for shadow images too tall for the
// per-column state.
#include <algorithm>
#include <cstdint>

#include "sprite/depth.h"
#include "sprite/depth_surface.h"

namespace {

// Shadow rows the shared column walk keeps state for on the stack; taller
// shadow images take the pixel-by-pixel walk.
constexpr int32_t SharedWalkRows = 1024;

inline uint32_t Halve(uint32_t pixel) {
    return (pixel >> 1) & 0x007F7F7Fu;
}

struct ShadowCast {
    const ImageBuffer* shadow;
    DepthSurface surface;
    int32_t x, y;        // top-left of the shadow image on the screen
    int32_t col0, col1;  // visible shadow columns [col0, col1)
    uint16_t depth16;    // depth of shadow row 0
    int16_t level;       // height + HeightBias: the lowest level darkened
};

// One shadow pixel (row i, column j) walking its column alone.
void WalkOnePixel(const ShadowCast& cast, int32_t i, int32_t j) {
    const int64_t start = int64_t(cast.y) + i;
    if (start >= cast.surface.height) return;
    const int64_t cx = int64_t(cast.x) + j;
    const uint16_t wanted = uint16_t(cast.depth16 + i);
    bool darkened = false;
    for (int64_t r = std::max<int64_t>(start, 0); r < cast.surface.height; ++r) {
        const uint32_t b = cast.surface.depth[r * cast.surface.depthStride + cx];
        if (uint16_t(b) == wanted) {
            if (HeightHalf(b) >= cast.level) {
                uint32_t& pixel = cast.surface.screen[r * cast.surface.screenStride + cx];
                pixel = Halve(pixel);
                darkened = true;
            }
        } else if (darkened) {
            return;
        }
    }
}

void CastPixelByPixel(const ShadowCast& cast) {
    const int32_t h = int32_t(cast.shadow->height);
    for (int32_t i = 0; i < h; ++i) {
        const uint32_t* row = ImageRow32(cast.shadow, i);
        for (int32_t j = cast.col0; j < cast.col1; ++j) {
            if (row[j] != TransparentPixel) WalkOnePixel(cast, i, j);
        }
    }
}

// Every shadow row of column j in one walk down the screen column.
void CastColumn(const ShadowCast& cast, int32_t j, uint8_t* walking) {
    const int32_t h = int32_t(cast.shadow->height);
    const int32_t stride = PixelStride(cast.shadow);
    const uint32_t* texel = ImageRow32(cast.shadow, 0) + j;
    const int32_t screenHeight = cast.surface.height;

    // walking[i]: shadow row i has a pixel here whose walk has not ended.
    int32_t remaining = 0;
    int32_t firstRow = -1;
    for (int32_t i = 0; i < h; ++i, texel += stride) {
        const bool starts = *texel != TransparentPixel && int64_t(cast.y) + i < screenHeight;
        walking[i] = starts;
        if (starts) {
            ++remaining;
            if (firstRow < 0) firstRow = i;
        }
    }
    if (remaining == 0) return;

    const int64_t cx = int64_t(cast.x) + j;
    const uint32_t* buffer = cast.surface.depth + cx;
    uint32_t* screen = cast.surface.screen + cx;
    int32_t inRun = -1;  // the walk whose darkened run the previous row continued, if any
    for (int64_t r = std::max<int64_t>(int64_t(cast.y) + firstRow, 0); r < screenHeight; ++r) {
        const uint32_t b = buffer[r * cast.surface.depthStride];
        // The one walk that looks for this depth: depth + i == stored (16-bit).
        const uint32_t i = uint16_t(uint16_t(b) - cast.depth16);
        if (inRun >= 0 && uint32_t(inRun) != i) {
            walking[inRun] = 0;
            inRun = -1;
            if (--remaining == 0) return;
        }
        // Walk i has started once r >= y + i (rows above the screen start at row 0).
        if (i < uint32_t(h) && walking[i] && r >= int64_t(cast.y) + int64_t(i) &&
            HeightHalf(b) >= cast.level) {
            uint32_t& pixel = screen[r * cast.surface.screenStride];
            pixel = Halve(pixel);
            inRun = int32_t(i);
        }
    }
}

}  // namespace

void CastShadow(int32_t x, int32_t y, int32_t depth, int32_t height,
                const ImageBuffer* shadowImage) {
    if (!shadowImage || shadowImage->bytesPerPixel != 4) return;
    ShadowCast cast;
    cast.shadow = shadowImage;
    cast.surface = CurrentDepthSurface();
    const int32_t w = int32_t(shadowImage->width);
    if (x >= cast.surface.width || int64_t(x) + w <= 0 || y >= cast.surface.height) return;
    cast.x = x;
    cast.y = y;
    cast.col0 = std::max(-x, 0);
    cast.col1 = int32_t(std::min<int64_t>(w, int64_t(cast.surface.width) - x));
    cast.depth16 = uint16_t(depth);
    cast.level = int16_t(uint16_t(height + HeightBias));

    if (int32_t(shadowImage->height) > SharedWalkRows) {
        CastPixelByPixel(cast);
        return;
    }
    uint8_t walking[SharedWalkRows];
    for (int32_t j = cast.col0; j < cast.col1; ++j) CastColumn(cast, j, walking);
}
