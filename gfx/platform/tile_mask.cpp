// Marking, testing and copying the tiles of a TileMask.
#include "gfx/platform/tile_mask.h"

#include <algorithm>
#include <cstring>

namespace {

// The tiles area touches: columns [first, end) of rows [top, bottom); false
// when it touches none.
struct TileSpan {
    int32_t first, end, top, bottom;
};
// The last column comes from the last pixel inside, right - 1, so an area ending on a tile edge
// leaves the next tile out: left 10 and right 32 give columns [0, 2), right 33 gives [0, 3). On
// false, *span is left unset.
bool SpanOf(PixelArea area, TileSpan* span) {
    // Clipping first keeps the span inside the mask, so callers index rows without checks of their
    // own.
    area = ClipArea(area, ScreenWidth, ScreenHeight);
    if (AreaEmpty(area)) return false;
    *span = {area.left / TileWidth, (area.right - 1) / TileWidth + 1, area.top / TileHeight,
             (area.bottom - 1) / TileHeight + 1};
    return true;
}

}  // namespace

void MarkTiles(TileMask* mask, PixelArea area) {
    TileSpan span;
    if (!SpanOf(area, &span)) return;
    // One word serves every row of the span: columns [1, 3) give binary 110.
    const uint64_t bits = TileColumnBits(span.first, span.end);
    for (int32_t row = span.top; row < span.bottom; ++row) mask->rows[row] |= bits;
}

void MarkAllTiles(TileMask* mask) {
    // Bits from TileColumns up stay clear, as they do after MarkTiles.
    std::fill(std::begin(mask->rows), std::end(mask->rows), TileColumnBits(0, TileColumns));
}

void ClearTiles(TileMask* mask) {
    std::fill(std::begin(mask->rows), std::end(mask->rows), uint64_t(0));
}

void AddTiles(TileMask* target, const TileMask& source) {
    for (int32_t row = 0; row < TileRows; ++row) target->rows[row] |= source.rows[row];
}

bool AnyTileIn(const TileMask& mask, PixelArea area) {
    TileSpan span;
    if (!SpanOf(area, &span)) return false;
    const uint64_t bits = TileColumnBits(span.first, span.end);
    for (int32_t row = span.top; row < span.bottom; ++row)
        if (mask.rows[row] & bits) return true;
    return false;
}

bool EveryTileIn(const TileMask& mask, PixelArea area) {
    TileSpan span;
    // Without this an area off the screen would pass, having no unmarked tile.
    if (!SpanOf(area, &span)) return false;
    const uint64_t bits = TileColumnBits(span.first, span.end);
    for (int32_t row = span.top; row < span.bottom; ++row)
        if ((mask.rows[row] & bits) != bits) return false;
    return true;
}

void CopyMarkedTiles(const TileMask& mask, uint32_t* target, int32_t targetStride,
                     const uint32_t* source, int32_t sourceStride) {
    // Neighbouring marked tiles arrive as one run, so three of them cost one 192-byte copy per
    // pixel row. The buffers must not overlap, as memcpy requires.
    ForEachTileRun(mask, [&](PixelArea run) {
        const size_t bytes = size_t(run.right - run.left) * sizeof(uint32_t);
        for (int32_t y = run.top; y < run.bottom; ++y)
            std::memcpy(target + int64_t(y) * targetStride + run.left,
                        source + int64_t(y) * sourceStride + run.left, bytes);
    });
}
