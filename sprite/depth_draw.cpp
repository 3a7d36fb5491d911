// The three depth-tested sprite draws and the single-pixel plot.
//
// Each draw clips once, then walks four rows in step (frame, DepthImage,
// DepthBuffer, screen) with their own strides. The row kernels treat a depth
// pixel as two signed 16-bit lanes, which is exactly what the SSE2 16-bit
// instructions do, so four pixels go through at once with results identical to
// the one-pixel loop that finishes each row.
#include <algorithm>
#include <cstdint>

#include "sprite/depth.h"
#include "sprite/depth_surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Visible part of a w x h sprite at (x, y): frame columns [col0, col1) and
// rows [row0, row1).
struct SpriteClip {
    int32_t col0 = 0, col1 = 0, row0 = 0, row1 = 0;
    bool visible = false;
};

SpriteClip ClipSprite(int32_t x, int32_t y, int32_t w, int32_t h, const DepthSurface& surface) {
    SpriteClip clip;
    // 64-bit sums: x + w must not wrap for positions near the int32 limits.
    if (x >= surface.width || y >= surface.height || int64_t(x) + w <= 0 || int64_t(y) + h <= 0) {
        return clip;
    }
    clip.col0 = std::max(-x, 0);
    clip.col1 = int32_t(std::min<int64_t>(w, int64_t(surface.width) - x));
    clip.row0 = std::max(-y, 0);
    clip.row1 = int32_t(std::min<int64_t>(h, int64_t(surface.height) - y));
    clip.visible = clip.col0 < clip.col1 && clip.row0 < clip.row1;
    return clip;
}

// The rows of one sprite draw, positioned at the first visible pixel.
struct SpriteWalk {
    const uint32_t* frame;
    const uint32_t* depthImage;
    uint32_t* buffer;
    uint32_t* screen;
    int32_t frameStride, depthImageStride, bufferStride, screenStride;
    int32_t columns, rows;
};

// Sets up the walk; false when nothing is to be drawn. The sprite's size is
// the part that frame and DepthImage share, so a mismatched pair cannot read
// past either image.
bool StartSpriteWalk(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                     int32_t depth, SpriteWalk* walk) {
    if (!image || !depthImage || image->bytesPerPixel != 4 || depthImage->bytesPerPixel != 4) {
        return false;
    }
    if (depth > DepthLimit) return false;
    const DepthSurface surface = CurrentDepthSurface();
    const int32_t w = int32_t(std::min(image->width, depthImage->width));
    const int32_t h = int32_t(std::min(image->height, depthImage->height));
    const SpriteClip clip = ClipSprite(x, y, w, h, surface);
    if (!clip.visible) return false;

    walk->frameStride = PixelStride(image);
    walk->depthImageStride = PixelStride(depthImage);
    walk->bufferStride = surface.depthStride;
    walk->screenStride = surface.screenStride;
    walk->frame = ImageRow32(image, clip.row0) + clip.col0;
    walk->depthImage = ImageRow32(depthImage, clip.row0) + clip.col0;
    const int64_t sx = int64_t(x) + clip.col0, sy = int64_t(y) + clip.row0;
    walk->buffer = surface.depth + sy * surface.depthStride + sx;
    walk->screen = surface.screen + sy * surface.screenStride + sx;
    walk->columns = clip.col1 - clip.col0;
    walk->rows = clip.row1 - clip.row0;
    return true;
}

// Candidate DepthBuffer pixel for sprite pixel m: depth half m.depth + depth,
// height half level - m.height, where level = height + HeightBias (16-bit).
inline uint32_t Candidate(uint32_t m, uint16_t depth16, uint16_t level16) {
    return MakeDepthPixel(level16 - (m >> 16), m + depth16);
}

// Modes of the tested draw: DrawSprite writes the DepthBuffer, the overlay does not.
enum class DepthWrite { Yes, No };

template <DepthWrite Write>
void TestedRow(const uint32_t* frame, const uint32_t* depthImage, uint32_t* buffer,
               uint32_t* screen, int32_t n, uint16_t depth16, uint16_t level16) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(int32_t(TransparentPixel));
    const __m128i lowHalves = _mm_set1_epi32(0x0000FFFF);
    const __m128i addDepth = _mm_set1_epi32(depth16);
    const __m128i level = _mm_set1_epi32(int32_t(uint32_t(level16) << 16));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depthImage + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(screen + i));
        // c: depth half m.depth + depth, height half level - m.height.
        const __m128i sum = _mm_add_epi16(m, addDepth);
        const __m128i diff = _mm_sub_epi16(level, m);
        const __m128i c =
            _mm_or_si128(_mm_and_si128(sum, lowHalves), _mm_andnot_si128(lowHalves, diff));
        // Fails where the stored depth is greater (signed); moved to all 32 bits.
        const __m128i greater = _mm_cmpgt_epi16(b, c);
        const __m128i failed = _mm_srai_epi32(_mm_slli_epi32(greater, 16), 16);
        const __m128i skip = _mm_or_si128(failed, _mm_cmpeq_epi32(s, key));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + i),
                         _mm_or_si128(_mm_and_si128(skip, o), _mm_andnot_si128(skip, s)));
        if constexpr (Write == DepthWrite::Yes) {
            // New pixel: the depth d and the smaller (signed) height level.
            const __m128i lower = _mm_min_epi16(c, b);
            const __m128i n4 =
                _mm_or_si128(_mm_and_si128(c, lowHalves), _mm_andnot_si128(lowHalves, lower));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + i),
                             _mm_or_si128(_mm_and_si128(skip, b), _mm_andnot_si128(skip, n4)));
        }
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = frame[i];
        if (s == TransparentPixel) continue;
        const uint32_t c = Candidate(depthImage[i], depth16, level16);
        const uint32_t b = buffer[i];
        if (DepthHalf(c) < DepthHalf(b)) continue;
        if constexpr (Write == DepthWrite::Yes) {
            buffer[i] = MakeDepthPixel(std::min(HeightHalf(c), HeightHalf(b)), c);
        }
        screen[i] = s;
    }
}

void StampRow(const uint32_t* frame, const uint32_t* depthImage, uint32_t* buffer, uint32_t* screen,
              int32_t n, uint16_t depth16, uint16_t level16) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(int32_t(TransparentPixel));
    const __m128i lowHalves = _mm_set1_epi32(0x0000FFFF);
    const __m128i addDepth = _mm_set1_epi32(depth16);
    const __m128i level = _mm_set1_epi32(int32_t(uint32_t(level16) << 16));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depthImage + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(screen + i));
        const __m128i sum = _mm_add_epi16(m, addDepth);
        const __m128i diff = _mm_sub_epi16(level, m);
        const __m128i c =
            _mm_or_si128(_mm_and_si128(sum, lowHalves), _mm_andnot_si128(lowHalves, diff));
        const __m128i skip = _mm_cmpeq_epi32(s, key);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + i),
                         _mm_or_si128(_mm_and_si128(skip, o), _mm_andnot_si128(skip, s)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + i),
                         _mm_or_si128(_mm_and_si128(skip, b), _mm_andnot_si128(skip, c)));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = frame[i];
        if (s == TransparentPixel) continue;
        buffer[i] = Candidate(depthImage[i], depth16, level16);
        screen[i] = s;
    }
}

template <typename RowFunction>
void WalkRows(SpriteWalk walk, RowFunction row) {
    for (int32_t r = 0; r < walk.rows; ++r) {
        row(walk.frame, walk.depthImage, walk.buffer, walk.screen, walk.columns);
        walk.frame += walk.frameStride;
        walk.depthImage += walk.depthImageStride;
        walk.buffer += walk.bufferStride;
        walk.screen += walk.screenStride;
    }
}

}  // namespace

void DrawSprite(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                int32_t depth, int32_t height) {
    SpriteWalk walk;
    if (!StartSpriteWalk(x, y, image, depthImage, depth, &walk)) return;
    const uint16_t depth16 = uint16_t(depth);
    const uint16_t level16 = uint16_t(height + HeightBias);
    WalkRows(walk, [=](const uint32_t* f, const uint32_t* m, uint32_t* b, uint32_t* s, int32_t n) {
        TestedRow<DepthWrite::Yes>(f, m, b, s, n, depth16, level16);
    });
}

void DrawSpriteOverlay(int32_t x, int32_t y, const ImageBuffer* image,
                       const ImageBuffer* depthImage, int32_t depth) {
    SpriteWalk walk;
    if (!StartSpriteWalk(x, y, image, depthImage, depth, &walk)) return;
    const uint16_t depth16 = uint16_t(depth);
    WalkRows(walk, [=](const uint32_t* f, const uint32_t* m, uint32_t* b, uint32_t* s, int32_t n) {
        TestedRow<DepthWrite::No>(f, m, b, s, n, depth16, 0);
    });
}

void StampSprite(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                 int32_t depth, int32_t height) {
    SpriteWalk walk;
    if (!StartSpriteWalk(x, y, image, depthImage, depth, &walk)) return;
    // A scene built back to front starts at depth 0 at the farthest.
    const uint16_t depth16 = uint16_t(std::max(depth, 0));
    const uint16_t level16 = uint16_t(height + HeightBias);
    WalkRows(walk, [=](const uint32_t* f, const uint32_t* m, uint32_t* b, uint32_t* s, int32_t n) {
        StampRow(f, m, b, s, n, depth16, level16);
    });
}

void PlotPixel(int32_t x, int32_t y, int32_t depth, uint32_t colour) {
    const DepthSurface surface = CurrentDepthSurface();
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    // The stored depth is compared as an unsigned value 0..65535 here.
    const uint32_t stored = uint16_t(surface.depth[int64_t(y) * surface.depthStride + x]);
    if (int64_t(depth) < int64_t(stored)) return;
    surface.screen[int64_t(y) * surface.screenStride + x] = colour;
}
