// The three depth-tested sprite draws and the single-pixel plot.
//
// Each draw clips once, then a row kernel (sprite/draw_kernels.h) walks four
// rows in step (frame, DepthImage, DepthBuffer, screen) with their own
// strides, in the build in use (gfx/processor.h).
#include <algorithm>
#include <cstdint>

#include "gfx/processor.h"
#include "sprite/depth.h"
#include "sprite/depth_surface.h"
#include "sprite/draw_kernels.h"

namespace {

// Visible part of a w x h sprite at (x, y): frame columns [col0, col1) and
// rows [row0, row1).
struct SpriteClip {
    int32_t col0 = 0, col1 = 0, row0 = 0, row1 = 0;
    bool visible = false;
};

// The sprite inside the first width columns of the first height rows.
SpriteClip ClipSprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t width, int32_t height) {
    SpriteClip clip;
    // 64-bit sums: x + w must not wrap for positions near the int32 limits.
    if (x >= width || y >= height || int64_t(x) + w <= 0 || int64_t(y) + h <= 0) {
        return clip;
    }
    clip.col0 = std::max(-x, 0);
    clip.col1 = int32_t(std::min<int64_t>(w, int64_t(width) - x));
    clip.row0 = std::max(-y, 0);
    clip.row1 = int32_t(std::min<int64_t>(h, int64_t(height) - y));
    clip.visible = clip.col0 < clip.col1 && clip.row0 < clip.row1;
    return clip;
}

// Whether some run of row y of spans meets columns [left, right).
bool RunsMeet(const RowSpans& spans, int64_t y, int64_t left, int64_t right) {
    for (int32_t k = 0; k < spans.count[y] && spans.left[y][k] < right; ++k)
        if (spans.right[y][k] > left) return true;
    return false;
}

// Narrows the clip's rows to those from the first to the last where within
// holds some of its columns: a draw kept within those pixels changes no other
// row. Leaves it not visible when there is none.
void ClipRowsWithin(const RowSpans& within, int32_t x, int32_t y, SpriteClip* clip) {
    const int64_t left = int64_t(x) + clip->col0, right = int64_t(x) + clip->col1;
    while (clip->row0 < clip->row1 && !RunsMeet(within, int64_t(y) + clip->row0, left, right))
        ++clip->row0;
    while (clip->row1 > clip->row0 && !RunsMeet(within, int64_t(y) + clip->row1 - 1, left, right))
        --clip->row1;
    clip->visible = clip->row0 < clip->row1;
}

// The two images of a surface as rows of pixels; width 0 when they are not
// both 32-bit.
DepthSurface SurfaceOf(const SpriteSurface& images) {
    DepthSurface surface;
    if (!images.colours || !images.depths || images.colours->bytesPerPixel != 4 ||
        images.depths->bytesPerPixel != 4)
        return surface;
    surface.screen = ImageRow32(images.colours, 0);
    surface.depth = ImageRow32(images.depths, 0);
    surface.screenStride = PixelStride(images.colours);
    surface.depthStride = PixelStride(images.depths);
    surface.width = int32_t(std::min(images.colours->width, images.depths->width));
    surface.height = int32_t(std::min(images.colours->height, images.depths->height));
    return surface;
}

// Sets up the walk on surface, clipped to it and to within when given, and
// marks the screen area it covers written when the surface is the screen;
// false when nothing is to be drawn. The sprite's size is the part that frame
// and DepthImage share, so a mismatched pair cannot read past either image.
bool StartSpriteWalk(const DepthSurface& surface, bool onScreen, int32_t x, int32_t y,
                     const ImageBuffer* image, const ImageBuffer* depthImage, int32_t depth,
                     const RowSpans* within, SpriteWalk* walk) {
    if (!image || !depthImage || image->bytesPerPixel != 4 || depthImage->bytesPerPixel != 4) {
        return false;
    }
    if (depth > DepthLimit) return false;
    const int32_t w = int32_t(std::min(image->width, depthImage->width));
    const int32_t h = int32_t(std::min(image->height, depthImage->height));
    // A RowSpans names pixels of the screen's size at most.
    SpriteClip clip = within ? ClipSprite(x, y, w, h, std::min(surface.width, ScreenWidth),
                                          std::min(surface.height, ScreenHeight))
                             : ClipSprite(x, y, w, h, surface.width, surface.height);
    if (clip.visible && within) ClipRowsWithin(*within, x, y, &clip);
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
    walk->within = within;
    walk->left = int32_t(sx);
    walk->top = int32_t(sy);
    if (onScreen)
        MarkScreenArea(
            {int32_t(sx), int32_t(sy), int32_t(sx) + walk->columns, int32_t(sy) + walk->rows});
    return true;
}

// A draw on the screen and the DepthBuffer.
bool StartScreenWalk(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                     int32_t depth, SpriteWalk* walk) {
    return StartSpriteWalk(CurrentDepthSurface(), true, x, y, image, depthImage, depth, nullptr,
                           walk);
}

}  // namespace

const DrawKernels& ActiveDrawKernels() {
    return *LoopOfBuild(ActiveVectorBuild(), &ScalarDrawKernels(), &Sse2DrawKernels(),
                        &Avx2DrawKernels());
}

void DrawSprite(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                int32_t depth, int32_t height) {
    SpriteWalk walk;
    if (!StartScreenWalk(x, y, image, depthImage, depth, &walk)) return;
    ActiveDrawKernels().draw(walk, DrawValues{uint16_t(depth), HeightLevel(height)});
}

void DrawSpriteOnSurface(const SpriteSurface& surface, int32_t x, int32_t y,
                         const ImageBuffer* image, const ImageBuffer* depthImage, int32_t depth,
                         int32_t height, const RowSpans* within) {
    SpriteWalk walk;
    if (!StartSpriteWalk(SurfaceOf(surface), false, x, y, image, depthImage, depth, within, &walk))
        return;
    ActiveDrawKernels().draw(walk, DrawValues{uint16_t(depth), HeightLevel(height)});
}

void DrawSpriteOverlay(int32_t x, int32_t y, const ImageBuffer* image,
                       const ImageBuffer* depthImage, int32_t depth) {
    SpriteWalk walk;
    if (!StartScreenWalk(x, y, image, depthImage, depth, &walk)) return;
    ActiveDrawKernels().overlay(walk, DrawValues{uint16_t(depth), 0});
}

void StampSprite(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                 int32_t depth, int32_t height) {
    SpriteWalk walk;
    if (!StartScreenWalk(x, y, image, depthImage, depth, &walk)) return;
    // A scene built back to front starts at depth 0 at the farthest.
    ActiveDrawKernels().stamp(walk, DrawValues{uint16_t(std::max(depth, 0)), HeightLevel(height)});
}

void PlotPixel(int32_t x, int32_t y, int32_t depth, uint32_t colour) {
    const DepthSurface surface = CurrentDepthSurface();
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    // The stored depth is compared as an unsigned value 0..65535 here.
    const uint32_t stored = uint16_t(surface.depth[int64_t(y) * surface.depthStride + x]);
    if (int64_t(depth) < int64_t(stored)) return;
    surface.screen[int64_t(y) * surface.screenStride + x] = colour;
    MarkScreenArea({x, y, x + 1, y + 1});
}
