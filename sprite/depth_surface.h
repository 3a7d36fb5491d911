// sprite/depth_surface.h — the screen and DepthBuffer as plain pixel rows
// (internal to sprite/).
//
// Every depth-tested operation draws into the same rectangle: the engine size
// (EngineWidth x EngineHeight), never more than the DepthBuffer or the
// ScreenPage actually hold, so a mismatch between them cannot lead a draw
// outside either block. The screen is walked with the ScreenPage's own row
// stride, the DepthBuffer with its pitch.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "sprite/depth.h"
#include "sprite/engine.h"

struct DepthSurface {
    uint32_t* screen = nullptr;  // pixel (0, 0) of the ScreenPage
    uint32_t* depth = nullptr;   // pixel (0, 0) of the DepthBuffer
    int32_t screenStride = 0;    // pixels from one screen row to the next
    int32_t depthStride = 0;     // pixels from one DepthBuffer row to the next
    int32_t width = 0;           // clipping width in pixels
    int32_t height = 0;          // clipping height in rows
};

// The current drawing surface; width and height are 0 (nothing drawable) when
// the screen is closed or there is no 32-bit DepthBuffer.
inline DepthSurface CurrentDepthSurface() {
    DepthSurface surface;
    uint32_t* screen = ScreenPixels();
    if (!screen || !DepthBuffer || DepthBuffer->bytesPerPixel != 4) return surface;
    surface.screen = screen;
    surface.depth = ImageRow32(DepthBuffer, 0);
    surface.screenStride = ScreenWidth;
    surface.depthStride = PixelStride(DepthBuffer);
    surface.width = std::max(0, std::min({EngineWidth, int32_t(DepthBuffer->width), ScreenWidth}));
    surface.height =
        std::max(0, std::min({EngineHeight, int32_t(DepthBuffer->height), ScreenHeight}));
    return surface;
}

// The depth pixel's halves have internal linkage: the AVX2 kernel file, built
// with AVX2 throughout, uses them, and its copies must never be linked into
// the other files (the top CMakeLists.txt).
namespace {

// Low and high 16-bit halves of a depth pixel, read as signed values.
inline int16_t DepthHalf(uint32_t pixel) {
    return int16_t(uint16_t(pixel));
}
inline int16_t HeightHalf(uint32_t pixel) {
    return int16_t(uint16_t(pixel >> 16));
}
inline uint32_t MakeDepthPixel(int32_t height, int32_t depth) {
    return (uint32_t(uint16_t(height)) << 16) | uint16_t(depth);
}

// The height level height + HeightBias as a 16-bit value, wrapping like every
// half, for any height.
inline uint16_t HeightLevel(int32_t height) {
    return uint16_t(uint32_t(height) + uint32_t(HeightBias));
}

}  // namespace

constexpr uint32_t TransparentPixel = OpaqueMask;  // 0xFFFF00FF: a sprite pixel never drawn
