// sprite/draw_kernels.h — the row loops of the sprite draws (internal to sprite/).
//
// A draw is clipped once (sprite/depth_draw.cpp) into a SpriteWalk; a kernel
// then walks its rows. Three builds of every kernel exist, one pixel, four
// pixels (SSE2) and eight pixels (AVX2) at a time, with identical results: a
// depth pixel is two signed 16-bit lanes, exactly what the 16-bit vector
// instructions work on. The vector builds finish each row with the one-pixel
// rules below.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sprite/depth_surface.h"

// The rows of one sprite draw, positioned at the first visible pixel.
struct SpriteWalk {
    const uint32_t* frame;
    const uint32_t* depthImage;
    uint32_t* buffer;  // DepthBuffer
    uint32_t* screen;
    int32_t frameStride, depthImageStride, bufferStride, screenStride;  // pixels per row
    int32_t columns, rows;
};

// What every pixel of one draw shares: the draw's depth and its height level
// (height + HeightBias), both 16-bit.
struct DrawValues {
    uint16_t depth;
    uint16_t level;
};

using DrawKernel = void (*)(const SpriteWalk& walk, DrawValues values);

struct DrawKernels {
    DrawKernel draw;     // DrawSprite: tested, writes depth and the smaller level
    DrawKernel overlay;  // DrawSpriteOverlay: tested, leaves the DepthBuffer
    DrawKernel stamp;    // StampSprite: untested, overwrites depth and level
};

const DrawKernels& ScalarDrawKernels();
const DrawKernels& Sse2DrawKernels();  // null members where the build has no SSE2
const DrawKernels& Avx2DrawKernels();  // null members where the build has no AVX2

// --- the one-pixel rules, shared by every build ------------------------------

// Candidate DepthBuffer pixel for DepthImage pixel m: depth half m.depth +
// depth, height half level - m.height (16-bit).
inline uint32_t CandidatePixel(uint32_t m, DrawValues v) {
    return MakeDepthPixel(int32_t(uint16_t(v.level - (m >> 16))), int32_t(uint16_t(m + v.depth)));
}

inline void DrawPixel(uint32_t s, uint32_t m, uint32_t& b, uint32_t& screen, DrawValues v) {
    if (s == TransparentPixel) return;
    const uint32_t c = CandidatePixel(m, v);
    if (DepthHalf(c) < DepthHalf(b)) return;
    b = MakeDepthPixel(std::min(HeightHalf(c), HeightHalf(b)), DepthHalf(c));
    screen = s;
}

inline void OverlayPixel(uint32_t s, uint32_t m, uint32_t b, uint32_t& screen, DrawValues v) {
    if (s == TransparentPixel) return;
    if (int16_t(uint16_t(m + v.depth)) < DepthHalf(b)) return;
    screen = s;
}

inline void StampPixel(uint32_t s, uint32_t m, uint32_t& b, uint32_t& screen, DrawValues v) {
    if (s == TransparentPixel) return;
    b = CandidatePixel(m, v);
    screen = s;
}

// The three draws, for loops written once for all of them.
enum class DrawMode { Draw, Overlay, Stamp };

// One pixel in the given mode; the vector loops use it for a row's tail.
template <DrawMode M>
inline void ModePixel(uint32_t s, uint32_t m, uint32_t& b, uint32_t& screen, DrawValues v) {
    if constexpr (M == DrawMode::Draw) DrawPixel(s, m, b, screen, v);
    if constexpr (M == DrawMode::Overlay) OverlayPixel(s, m, b, screen, v);
    if constexpr (M == DrawMode::Stamp) StampPixel(s, m, b, screen, v);
}

// Walks the rows, handing each row's pointers and length to row(...).
template <typename Row>
inline void ForEachRow(const SpriteWalk& walk, Row row) {
    const uint32_t* frame = walk.frame;
    const uint32_t* depthImage = walk.depthImage;
    uint32_t* buffer = walk.buffer;
    uint32_t* screen = walk.screen;
    for (int32_t r = 0; r < walk.rows; ++r) {
        row(frame, depthImage, buffer, screen, walk.columns);
        frame += walk.frameStride;
        depthImage += walk.depthImageStride;
        buffer += walk.bufferStride;
        screen += walk.screenStride;
    }
}
