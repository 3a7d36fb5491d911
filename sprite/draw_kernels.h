// sprite/draw_kernels.h — the row loops of the sprite draws (internal to sprite/).
//
// A draw is clipped once (sprite/depth_draw.cpp) into a SpriteWalk; a kernel
// then walks its rows. Three builds of every kernel exist, one pixel, four
// pixels (SSE2) and eight pixels (AVX2) at a time, with identical results: a
// depth pixel is two signed 16-bit lanes, exactly what the 16-bit vector
// instructions work on. The vector builds finish each row with the one-pixel
// rules below. The one-pixel loops are in draw_kernels.cpp, the vector ones in
// draw_kernels_sse2.cpp and draw_kernels_avx2.cpp, each compiled only where
// the build targets its instruction set; otherwise draw_kernels_plain.cpp or
// draw_kernels_no_avx2.cpp stands in with empty tables (ISOBLOCKS_VECTOR_SETS
// in the top CMakeLists.txt). sprite/depth_draw.cpp picks among them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sprite/depth.h"
#include "sprite/depth_surface.h"

// The rows of one sprite draw, positioned at the first visible pixel.
struct SpriteWalk {
    const uint32_t* frame;
    const uint32_t* depthImage;
    uint32_t* buffer;  // DepthBuffer
    uint32_t* screen;
    int32_t frameStride, depthImageStride, bufferStride, screenStride;  // pixels per row
    int32_t columns, rows;
    // When not null, only these pixels are drawn; the walk's first pixel is
    // at surface column left of row top.
    const RowSpans* within;
    int32_t left, top;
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

// The three draws, for loops written once for all of them.
enum class DrawMode { Draw, Overlay, Stamp };

const DrawKernels& ScalarDrawKernels();
const DrawKernels& Sse2DrawKernels();  // null members where the build has no SSE2
const DrawKernels& Avx2DrawKernels();  // null members where the build has no AVX2
// The kernels of the build in use (ActiveVectorBuild, gfx/processor.h).
const DrawKernels& ActiveDrawKernels();

// --- the one-pixel rules and the row walk, shared by every build -----------
//
// Everything below has internal linkage, so each kernel file compiles its own
// copy with its own instruction set: the AVX2 file's copy can never stand in
// for the others' at link time (see the top CMakeLists.txt).
namespace {

// Candidate DepthBuffer pixel for DepthImage pixel m: depth half m.depth +
// depth, height half level - m.height (16-bit).
inline uint32_t CandidatePixel(uint32_t m, DrawValues v) {
    return MakeDepthPixel(int32_t(uint16_t(v.level - (m >> 16))), int32_t(uint16_t(m + v.depth)));
}

inline void DrawPixel(uint32_t s, uint32_t m, uint32_t& b, uint32_t& screen, DrawValues v) {
    if (s == TransparentPixel) return;
    const uint32_t c = CandidatePixel(m, v);
    if (DepthHalf(c) < DepthHalf(b)) return;
    // The smaller level, written out: std::min would be a template instance
    // that the AVX2 file shares with the others.
    const int16_t level = HeightHalf(c) < HeightHalf(b) ? HeightHalf(c) : HeightHalf(b);
    b = MakeDepthPixel(level, DepthHalf(c));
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

// One pixel in the given mode.
template <DrawMode M>
inline void ModePixel(uint32_t s, uint32_t m, uint32_t& b, uint32_t& screen, DrawValues v) {
    if constexpr (M == DrawMode::Draw) DrawPixel(s, m, b, screen, v);
    if constexpr (M == DrawMode::Overlay) OverlayPixel(s, m, b, screen, v);
    if constexpr (M == DrawMode::Stamp) StampPixel(s, m, b, screen, v);
}

// Pixels from..n - 1 of a row, one at a time: the whole row in the scalar
// kernels, a row shorter than one vector in the vector ones.
template <DrawMode M>
inline void ScalarPixels(const uint32_t* frame, const uint32_t* depthImage, uint32_t* buffer,
                         uint32_t* screen, int32_t from, int32_t n, DrawValues v) {
    for (int32_t i = from; i < n; ++i)
        ModePixel<M>(frame[i], depthImage[i], buffer[i], screen[i], v);
}

// Pixels 0..n-1 of a row Width at a time, vector(i) drawing pixels i to
// i + Width - 1. The last few pixels of a row at least Width long are the last
// Width again: a pixel drawn twice by the same draw comes out as drawn once. A
// shorter row goes one pixel at a time.
template <DrawMode M, int32_t Width, typename Vector>
inline void VectorPixels(const uint32_t* frame, const uint32_t* depthImage, uint32_t* buffer,
                         uint32_t* screen, int32_t n, DrawValues v, Vector vector) {
    int32_t i = 0;
    for (; i + Width <= n; i += Width) vector(i);
    if (i < n && n >= Width)
        vector(n - Width);
    else
        ScalarPixels<M>(frame, depthImage, buffer, screen, i, n, v);
}

// Walks the rows, handing each row's pointers and length to row(...). The
// walk's fields are read once: the rows' stores could otherwise change them,
// as far as the compiler knows, and it would read them again after each row.
template <typename Row>
inline void ForEachRow(const SpriteWalk& walk, Row row) {
    const uint32_t* frame = walk.frame;
    const uint32_t* depthImage = walk.depthImage;
    uint32_t* buffer = walk.buffer;
    uint32_t* screen = walk.screen;
    const int32_t rows = walk.rows, columns = walk.columns, left = walk.left, top = walk.top;
    const int32_t frameStride = walk.frameStride, depthImageStride = walk.depthImageStride,
                  bufferStride = walk.bufferStride, screenStride = walk.screenStride;
    const RowSpans* const within = walk.within;
    for (int32_t r = 0; r < rows; ++r) {
        if (!within) {
            row(frame, depthImage, buffer, screen, columns);
        } else {
            // The row's runs of allowed columns, left to right, each cut to
            // the walk's: none after the first that starts past its end.
            const int32_t y = top + r, end = left + columns;
            const int16_t* lefts = within->left[y];
            const int16_t* rights = within->right[y];
            for (int32_t k = 0, count = within->count[y]; k < count && lefts[k] < end; ++k) {
                if (rights[k] <= left) continue;
                const int32_t from = std::max<int32_t>(lefts[k], left);
                const int32_t to = std::min<int32_t>(rights[k], end);
                const int32_t skip = from - left;
                row(frame + skip, depthImage + skip, buffer + skip, screen + skip, to - from);
            }
        }
        frame += frameStride;
        depthImage += depthImageStride;
        buffer += bufferStride;
        screen += screenStride;
    }
}

}  // namespace
