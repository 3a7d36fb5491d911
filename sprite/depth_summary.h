// sprite/depth_summary.h — a per-row summary of the DepthBuffer for the shadow casts.
//
// A shadow walks its columns down the screen looking for a few depths at a
// height level it darkens, and on most rows it finds none. The summary keeps,
// for every DepthBuffer row and every band of SummaryBandWidth columns, the
// least and the greatest depth half and the greatest height half of its
// pixels, so a walk passes over the rows where no pixel of its bands can
// qualify after a few comparisons (CastShadows, sprite/depth.h). Shadows
// leave the DepthBuffer alone, so one summary serves every cast of a frame.
//
// Keeping it up to date is the caller's duty: it must describe the
// DepthBuffer as it stands when the shadows are cast. A summary whose size
// does not match the current drawing surface is not used.
//
// Depends on: sprite/depth.h, sprite/engine.h (DepthBuffer, engine size).
#pragma once

#include <cstdint>

#include "gfx/image.h"

constexpr int32_t SummaryBandWidth = 32;  // columns summarised together
constexpr int32_t SummaryMaxBands = 32;   // bands it can hold: 1024 columns
constexpr int32_t SummaryMaxRows = 1024;  // rows it can hold

struct DepthSummary {
    int32_t bands = 0;  // bands of the surface it describes; 0 when it describes none
    int32_t rows = 0;   // rows of that surface
    // Per band, per row, signed 16-bit halves; each band's rows lie together.
    int16_t leastDepth[SummaryMaxBands][SummaryMaxRows] = {};
    int16_t mostDepth[SummaryMaxBands][SummaryMaxRows] = {};
    int16_t highestLevel[SummaryMaxBands][SummaryMaxRows] = {};
};

// Summarises the whole DepthBuffer into summary. A surface larger than the
// summary holds, or none, leaves it describing nothing (bands and rows 0).
void SummariseDepthBuffer(DepthSummary* summary);

// Summarises again the cells of summary that cover area (clipped to the
// surface), after draws there; the whole DepthBuffer when summary does not
// describe the current surface.
void SummariseDepthArea(DepthSummary* summary, PixelArea area);

// SummariseDepthArea from a copy of the DepthBuffer (a 32-bit image at least
// the surface's size, such as a kept layer) instead of the DepthBuffer itself;
// a copy too small leaves summary describing nothing.
void SummariseDepthCopy(DepthSummary* summary, const ImageBuffer* copy, PixelArea area);

// Copies from source the cells that cover area; everything when the two
// describe different surfaces.
void CopySummaryArea(DepthSummary* target, const DepthSummary& source, PixelArea area);

// True when summary describes a surface of this many columns and rows.
bool SummaryDescribes(const DepthSummary& summary, int32_t width, int32_t height);
