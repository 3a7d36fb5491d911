// gfx/platform/tile_mask.h — areas of the screen kept as a mask of tiles.
//
// A TileMask records which tiles of TileWidth x TileHeight pixels of the
// 640 x 480 screen some drawing touched: a bounded record, one bit a tile,
// whatever the number of drawings, and cheap to mark and to walk. The screen
// keeps one of the areas written since they were last restored
// (RestoreWrittenAreas, gfx/platform/platform.h); the game keeps one of the parts of
// the DepthBuffer its frame drew on. A mark is conservative: the whole tile
// counts as touched when any of its pixels is.
//
// Depends on: gfx/pixel_area.h, gfx/platform/platform.h (screen size).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "gfx/pixel_area.h"
#include "gfx/platform/platform.h"

constexpr int32_t TileWidth = 16;                         // pixels; one row copy is 64 bytes
constexpr int32_t TileHeight = 8;                         // rows
constexpr int32_t TileColumns = ScreenWidth / TileWidth;  // tiles across: bits of one word
constexpr int32_t TileRows = ScreenHeight / TileHeight;   // tiles down
static_assert(ScreenWidth % TileWidth == 0 && ScreenHeight % TileHeight == 0);
static_assert(TileColumns <= 64, "a row of tiles is one 64-bit word");

struct TileMask {
    uint64_t rows[TileRows] = {};  // bit c of rows[r]: tile (c, r) is marked
};

// Bits first..end-1 of a row of tiles (0 <= first <= end <= 64).
inline uint64_t TileColumnBits(int32_t first, int32_t end) {
    const uint64_t upToEnd = end >= 64 ? ~uint64_t(0) : (uint64_t(1) << end) - 1;
    return upToEnd & ~((uint64_t(1) << first) - 1);
}

// Marks every tile area touches, clipped to the screen; an empty area marks none.
void MarkTiles(TileMask* mask, PixelArea area);
// Marks every tile of the screen.
void MarkAllTiles(TileMask* mask);
// Unmarks every tile.
void ClearTiles(TileMask* mask);
// Marks in target every tile marked in source.
void AddTiles(TileMask* target, const TileMask& source);
// True when some tile area touches is marked.
bool AnyTileIn(const TileMask& mask, PixelArea area);
// True when every tile area touches is marked (and area touches one).
bool EveryTileIn(const TileMask& mask, PixelArea area);

// Calls visit(first, end) for every run of set bits first..end-1 of a row of
// tiles, left to right.
template <typename Visit>
void ForEachColumnRun(uint64_t bits, Visit visit) {
    while (bits != 0) {
        const int32_t first = std::countr_zero(bits);
        const int32_t end = first + std::countr_one(bits >> first);
        visit(first, end);
        bits &= ~TileColumnBits(0, end);
    }
}

// Calls visit(PixelArea) once for every run of marked tiles side by side in a
// row of tiles, cut to within: rows top to bottom and runs left to right.
template <typename Visit>
void ForEachTileRun(const TileMask& mask, PixelArea within, Visit visit) {
    within = ClipArea(within, ScreenWidth, ScreenHeight);
    if (AreaEmpty(within)) return;
    const uint64_t columns =
        TileColumnBits(within.left / TileWidth, (within.right - 1) / TileWidth + 1);
    for (int32_t row = within.top / TileHeight; row <= (within.bottom - 1) / TileHeight; ++row) {
        ForEachColumnRun(mask.rows[row] & columns, [&](int32_t first, int32_t end) {
            visit(PixelArea{std::max(first * TileWidth, within.left),
                            std::max(row * TileHeight, within.top),
                            std::min(end * TileWidth, within.right),
                            std::min((row + 1) * TileHeight, within.bottom)});
        });
    }
}
template <typename Visit>
void ForEachTileRun(const TileMask& mask, Visit visit) {
    ForEachTileRun(mask, PixelArea{0, 0, ScreenWidth, ScreenHeight}, visit);
}

// Copies the pixels of every marked tile from source to target: 32-bit pixel
// rows at least the screen's size, their rows the given numbers of pixels apart.
void CopyMarkedTiles(const TileMask& mask, uint32_t* target, int32_t targetStride,
                     const uint32_t* source, int32_t sourceStride);
