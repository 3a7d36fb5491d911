// sprite/depth.h — the depth buffer and depth-tested drawing.
//
// The DepthBuffer and every DepthImage are 32-bit images whose pixels are two
// signed 16-bit halves: bits 0..15 the depth (larger is nearer the viewer),
// bits 16..31 the height level (stored in the DepthBuffer with HeightBias
// added; smaller is higher up). All half arithmetic wraps at 16 bits and
// compares signed. Sprites draw straight into the ScreenPage, clipped to
// EngineWidth x EngineHeight; a sprite or shadow pixel equal to 0xFFFF00FF is
// transparent.
//
// Every operation that writes the screen marks the part it may have written
// (MarkScreenArea, gfx/platform/platform.h), so a frame over a kept scene restores
// just that. Callers hold the screen lock while drawing on the screen. No operation
// allocates or reports errors.
//
// Depends on: sprite/engine.h (DepthBuffer, engine size), gfx/platform/platform.h, gfx/image.h.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "gfx/platform/platform.h"

constexpr int32_t HeightBias = 15000;     // added to the height half in the DepthBuffer
constexpr int32_t DepthLimit = 30000;     // a sprite draw deeper than this draws nothing
constexpr uint16_t DepthMarker = 0xF81F;  // transparent pixel in a 16-bit map

// Depth-tested draw that writes depth (and the smaller height level) where it passes.
void DrawSprite(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                int32_t depth, int32_t height);
// A set of pixels of a drawing surface given row by row: on each of its rows
// up to MaxRowSpans runs of columns [left, right), left to right and apart.
constexpr int32_t MaxRowSpans = 8;
struct RowSpans {
    uint8_t count[ScreenHeight] = {};  // runs on each row, 0 to MaxRowSpans
    int16_t left[ScreenHeight][MaxRowSpans] = {};
    int16_t right[ScreenHeight][MaxRowSpans] = {};
};
// Adds the rectangle area (clipped to the rows a RowSpans holds and to
// columns 0 to ScreenWidth) to spans, joining runs that meet; false when a
// row would need more than MaxRowSpans runs, with the rows above it added
// and the rest as they were.
bool AddToRowSpans(RowSpans* spans, PixelArea area);
// Two 32-bit images that sprites can be drawn on in place of the screen and
// the DepthBuffer, to build a part of a scene away from the screen.
struct SpriteSurface {
    ImageBuffer* colours;  // as the screen holds them
    ImageBuffer* depths;   // as the DepthBuffer holds them
};
// DrawSprite onto surface, clipped to the smaller of its two images and, when
// within is not null, to its pixels, as if the surface ended there: for
// redrawing a part of a scene. Marks nothing on the screen. Draws nothing when
// either image is not 32-bit.
void DrawSpriteOnSurface(const SpriteSurface& surface, int32_t x, int32_t y,
                         const ImageBuffer* image, const ImageBuffer* depthImage, int32_t depth,
                         int32_t height, const RowSpans* within);
// Depth-tested draw that leaves the DepthBuffer unchanged.
void DrawSpriteOverlay(int32_t x, int32_t y, const ImageBuffer* image,
                       const ImageBuffer* depthImage, int32_t depth);
// Untested draw that overwrites depth and height; builds a scene back to front.
void StampSprite(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                 int32_t depth, int32_t height);
// Halves the screen pixels below each shadow pixel on the first run of surfaces
// at the shadow row's depth whose height level is at least height + HeightBias.
void CastShadow(int32_t x, int32_t y, int32_t depth, int32_t height,
                const ImageBuffer* shadowImage);
// CastShadow's arguments, for CastShadows.
struct ShadowCaster {
    int32_t x, y, depth, height;
    const ImageBuffer* shadowImage;
};
struct DepthSummary;
// CastShadow for each of count casters in order. A summary of the DepthBuffer
// as it stands (sprite/depth_summary.h), when given, lets the walks pass over
// the rows where nothing can be darkened; the pixels come out the same
// without it. A summary of another surface size is not used.
//
// darkened, when not null, is widened to the smallest area that covers it and
// every screen pixel the call darkened: exactly the bounding box of those
// pixels when it starts empty (any empty area, such as {INT32_MAX, INT32_MAX,
// INT32_MIN, INT32_MIN}), and left as it is when the call darkens nothing.
// Each cast marks the bounding box of what it darkened written on the screen.
void CastShadows(const ShadowCaster* casters, int32_t count, const DepthSummary* summary,
                 PixelArea* darkened);
// Plots one pixel where depth (unsigned) is at least the stored depth; no depth write.
void PlotPixel(int32_t x, int32_t y, int32_t depth, uint32_t colour);
// Every non-transparent pixel of image becomes colour, in image (target null) or in target.
void RecolourImage(uint32_t colour, ImageBuffer* image, ImageBuffer* target);
// Height half of every pixel of image (the DepthBuffer when null) becomes HeightBias.
void ResetHeightHalf(ImageBuffer* image);
// Depth half of DepthBuffer row r becomes start + r.
void FillDepthRamp(int32_t start);
// Opaque copy of the whole source onto target at (0, 0).
void CopyImageOnto(ImageBuffer* target, const ImageBuffer* source);
// 16-bit map from a frame: depth max(row - offset, 0) (0 everywhere for offset -1).
void BuildAutoDepth(const ImageBuffer* frame, ImageBuffer* map, int32_t offset);
// 16-bit map from a frame: height row - offset, unclamped.
void BuildAutoHeight(const ImageBuffer* frame, ImageBuffer* map, int32_t offset);
// Copies a 16-bit map into one half of a DepthImage, where the two overlap.
void CopyIntoDepthHalf(const ImageBuffer* map, ImageBuffer* depthImage);
void CopyIntoHeightHalf(const ImageBuffer* map, ImageBuffer* depthImage);

// The sprite draws' row loops and the shadow casts' column walks run one
// pixel, four (SSE2) or eight (AVX2) at a time, all with identical results:
// the build every library uses, ActiveVectorBuild (gfx/processor.h), which
// tests and benchmarks switch to compare them.
