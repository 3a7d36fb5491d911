// sprite/shadow_scan.h — the row scans of the shared shadow walk and the
// depth summary's column, in the builds the shadow casts and the summary
// choose among (internal to sprite/; sprite/shadow.cpp,
// sprite/depth_summary.cpp).
//
// The scans one pixel or row at a time are in sprite/shadow_scan.cpp, in
// every program; several pixels or rows at a time with SSE2 in
// sprite/shadow_scan_sse2.cpp, where the build targets SSE2. All give the same
// rows, bits and spans. The vector builds of the summary column are written
// once (sprite/summary_column.h), and it is also built for AVX2, eight pixels
// at a time.
//
// The mask walk (shadow images of at most MaskWalkRows rows) is written once
// (sprite/shadow_mask_walk.h) and built for SSE2, four columns at a time, in
// sprite/shadow_scan_sse2.cpp, and for AVX2, eight at a time, in
// sprite/shadow_scan_avx2.cpp; the one-pixel build has none and keeps to the
// shared walk's flags. sprite/shadow_scan_plain.cpp and
// sprite/shadow_scan_no_avx2.cpp stand in with empty tables where the build
// targets neither (the top CMakeLists.txt).
#pragma once

#include <algorithm>
#include <cstdint>

#include "sprite/depth_surface.h"

// A strip of n DepthBuffer columns (n at most 64) scanned for pixels that
// could start a darkened run: those holding a depth some shadow row looks for
// (stored - depth16, 16-bit, below h, which is at least 1) at a height level
// of at least level.
struct RunStartScan {
    const uint32_t* column0;  // row 0 of the strip's first column
    int32_t stride;           // pixels from one DepthBuffer row to the next
    int32_t n;
    uint16_t depth16;
    int32_t h;
    int16_t level;
};

// The first row from row on, below end, with such a pixel, and in *columns
// those pixels as bits; end (and no bits) when there is none.
using RunStartRowScan = int64_t (*)(const RunStartScan& scan, int64_t row, int64_t end,
                                    uint64_t* columns);

// The rows of a depth summary (sprite/depth_summary.h) for the bands a strip
// of columns covers, and what the strip's walks look for: depths lowDepth to
// highDepth (signed, in order) at a height level of at least level.
constexpr int32_t MaxFilterBands = 3;  // bands a strip of at most 64 columns can touch
struct SummaryRowFilter {
    const int16_t* leastDepth[MaxFilterBands];
    const int16_t* mostDepth[MaxFilterBands];
    const int16_t* highestLevel[MaxFilterBands];
    int32_t bands;  // 1 to MaxFilterBands
    int16_t lowDepth, highDepth;
    int16_t level;
};

// Least and greatest depth half and greatest height half of a row of pixels,
// as a depth summary keeps them for one band (sprite/depth_summary.cpp).
struct PixelSpan {
    int16_t leastDepth, mostDepth, highestLevel;
};
// A column of rows rows of n pixels each (n at least 1), the first at pixels
// and each stride pixels below the one before, summarised row by row: row i's
// span into leastDepth[i], mostDepth[i] and highestLevel[i].
struct SummaryColumn {
    const uint32_t* pixels;
    int64_t stride;
    int32_t n, rows;
    int16_t *leastDepth, *mostDepth, *highestLevel;
};
using SummaryColumnKernel = void (*)(const SummaryColumn& column);

// The first row from row on, below end, where some band of the filter may
// hold a pixel that starts a darkened run; end when there is none.
using SummaryRowScan = int64_t (*)(const SummaryRowFilter& filter, int64_t row, int64_t end);

namespace {

// The span of pixels[k..n) widened into span, one pixel at a time.
inline PixelSpan SummarisePixelsFrom(const uint32_t* pixels, int32_t k, int32_t n, PixelSpan span) {
    for (; k < n; ++k) {
        span.leastDepth = std::min(span.leastDepth, DepthHalf(pixels[k]));
        span.mostDepth = std::max(span.mostDepth, DepthHalf(pixels[k]));
        span.highestLevel = std::max(span.highestLevel, HeightHalf(pixels[k]));
    }
    return span;
}

// Stores span as row i of column.
inline void StoreSpan(const SummaryColumn& column, int32_t i, PixelSpan span) {
    column.leastDepth[i] = span.leastDepth;
    column.mostDepth[i] = span.mostDepth;
    column.highestLevel[i] = span.highestLevel;
}

// Whether some band of the filter may hold such a pixel on this row.
inline bool SummaryRowMayStart(const SummaryRowFilter& filter, int64_t row) {
    for (int32_t band = 0; band < filter.bands; ++band) {
        if (filter.highestLevel[band][row] >= filter.level &&
            filter.mostDepth[band][row] >= filter.lowDepth &&
            filter.leastDepth[band][row] <= filter.highDepth)
            return true;
    }
    return false;
}

// The test for pixels k..n-1 of a row, one at a time, added to columns.
inline uint64_t RunStartColumnsFrom(const RunStartScan& scan, const uint32_t* pixels, int32_t k,
                                    uint64_t columns) {
    for (; k < scan.n; ++k) {
        if (uint16_t(uint16_t(pixels[k]) - scan.depth16) < scan.h &&
            HeightHalf(pixels[k]) >= scan.level)
            columns |= uint64_t(1) << k;
    }
    return columns;
}

}  // namespace

// --- the mask walk ------------------------------------------------------------
//
// The shared column walk of sprite/shadow.cpp for a shadow image of at most
// 32 rows, with each column's state in two words (the top of
// sprite/shadow_mask_walk.h says why its step gives the same pixels). The columns are
// lanes: lane l is the screen column of walk.screen[l] and walk.depth[l].

constexpr int32_t MaskWalkRows = 32;   // the bits of a lane's words
constexpr int32_t MaskWalkLanes = 32;  // lanes of one walk

struct MaskWalk {
    uint32_t* screen;        // row 0 of lane 0 on the screen
    const uint32_t* depth;   // row 0 of lane 0 in the DepthBuffer
    int32_t screenStride;    // pixels from one screen row to the next
    int32_t depthStride;     // pixels from one DepthBuffer row to the next
    int32_t lanes;           // a multiple of the build's vector width, at most MaskWalkLanes
    const uint32_t* texels;  // the strip's first shadow texel, row 0
    int32_t texelStride;     // pixels from one shadow row to the next
    int32_t rows;            // shadow rows, 1 to MaskWalkRows
    int32_t columns;         // shadow columns of the strip, 1 to lanes
    int32_t offset;          // lane of their first one, at most lanes - columns
    uint16_t depth16;        // depth of shadow row 0
    int16_t level;           // the lowest level darkened
    int64_t y;               // screen row of shadow row 0
    int64_t end;             // screen rows from here on are not walked (the surface's height)
    const SummaryRowFilter* filter;  // rows to pass over while no run is open, or null
};

// Where a mask walk darkened: screen rows [top, bottom) and the lanes, bit l
// for lane l; lanes 0 (top and bottom then meaningless) when it darkened none.
struct MaskWalkDarkened {
    int64_t top, bottom;
    uint32_t lanes;
};

// A build of the mask walk with its lanes per vector. The lanes around the
// strip's columns walk nothing, and the walk reads and writes back their
// pixels as they are, so each must be a column of the surface.
using MaskWalkKernel = MaskWalkDarkened (*)(const MaskWalk& walk);
struct MaskWalker {
    MaskWalkKernel walk;
    int32_t width;
};
constexpr int32_t Sse2MaskWalkWidth = 4;
constexpr int32_t Avx2MaskWalkWidth = 8;

// --- the builds -----------------------------------------------------------------

// One build's scans; a null member where the build has no such loop of its
// own (the AVX2 build has a summary column and a mask walk alone) or the
// build targets no such instruction set.
struct ShadowScans {
    RunStartRowScan nextRunStartRow;
    SummaryRowScan nextSummaryRow;
    SummaryColumnKernel summariseColumn;
    const MaskWalker* maskWalker;  // null: the walks keep to the flags
};
const ShadowScans& ScalarShadowScans();  // every member but the mask walker
const ShadowScans& Sse2ShadowScans();
const ShadowScans& Avx2ShadowScans();

// The scans of the build in use (ActiveVectorBuild, gfx/processor.h), each
// the build's own or, where it has none, the widest narrower build's: the
// AVX2 build scans rows with SSE2.
ShadowScans ActiveShadowScans();

namespace {

// The shadow rows that have started walking on screen row y + rows (rows >=
// 0): walk i starts on screen row y + i.
inline uint32_t StartedRows(int64_t rows) {
    return rows >= MaskWalkRows - 1 ? ~0u : (2u << rows) - 1;
}

}  // namespace
