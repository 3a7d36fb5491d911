// The kept layer of the static scene with the settled cells, brought up to
// the Board where it differs, and the frame's start from it.
#include "game/settled_layer.h"

#include <algorithm>
#include <iterator>

#include "game/assets.h"
#include "game/board.h"
#include "game/projection.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/tile_mask.h"
#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite/engine.h"

namespace {

// The background, its depth, and the image and depth image of every colour.
constexpr int32_t LayerSourceCount = 2 + 2 * ColourCount;

struct SettledLayer {
    ImageBuffer* screen = nullptr;  // the screen after the settled cells
    ImageBuffer* depth = nullptr;   // the DepthBuffer after them
    CellCode board[BoardSide * BoardSide] = {};
    const ImageBuffer* sources[LayerSourceCount] = {};  // what it was drawn from
    bool valid = false;
    DepthSummary summary;  // of depth
    // The DepthBuffer equals depth outside depthDrawn, while depthKnown.
    const ImageBuffer* restoredDepth = nullptr;  // the DepthBuffer that was restored
    TileMask depthDrawn;
    bool depthKnown = false;
};

SettledLayer Settled;
DepthSummary FrameSummary;  // of the DepthBuffer as the shadows find it
RowSpans ChangedCells;      // the pixels the cells a layer update changes cover

constexpr PixelArea WholeScreen = {0, 0, ScreenWidth, ScreenHeight};

// The pixels the settled cell (a, b) of this code covers; empty for none.
PixelArea CellArea(int32_t a, int32_t b, int32_t code) {
    const ImageBuffer* image = code > 0 ? TileSprites[code].image : nullptr;
    if (!image) return {0, 0, 0, 0};
    const int32_t x = ProjectX(a, SettledHeight, b), y = ProjectY(a, SettledHeight, b);
    return {x, y, int32_t(int64_t(x) + image->width), int32_t(int64_t(y) + image->height)};
}

// Draws the settled cell (a, b) onto the layer, or only where it reaches into within.
void DrawSettledCell(int32_t a, int32_t b, int32_t code, const RowSpans* within) {
    const SpriteFrame& tile = TileSprites[code];
    DrawSpriteOnSurface({Settled.screen, Settled.depth}, ProjectX(a, SettledHeight, b),
                        ProjectY(a, SettledHeight, b), tile.image, tile.depthImage,
                        ProjectDepth(a, SettledHeight, b), SettledHeight, within);
}

// Draws the settled cells onto the restored static scene, farther rows last:
// onto the screen and the DepthBuffer, or onto the layer.
void DrawSettledCells(bool ontoLayer) {
    for (int32_t b = PlayfieldSide - 1; b >= 0; --b) {
        for (int32_t a = 0; a < PlayfieldSide; ++a) {
            const int32_t code = BoardCell(a, b);
            if (code <= 0) continue;
            if (ontoLayer) {
                DrawSettledCell(a, b, code, nullptr);
                continue;
            }
            const SpriteFrame& tile = TileSprites[code];
            DrawSprite(ProjectX(a, SettledHeight, b), ProjectY(a, SettledHeight, b), tile.image,
                       tile.depthImage, ProjectDepth(a, SettledHeight, b), SettledHeight);
        }
    }
}

// Calls visit(area) for the marked tiles row by row of tiles, each run
// widened to whole bands of the depth summary and joined with its neighbours,
// so that no cell of a summary is visited twice.
template <typename Visit>
void ForEachSummaryRun(const TileMask& mask, Visit visit) {
    for (int32_t row = 0; row < TileRows; ++row) {
        PixelArea band = {0, row * TileHeight, 0, (row + 1) * TileHeight};
        ForEachTileRun(mask, {0, band.top, ScreenWidth, band.bottom}, [&](PixelArea run) {
            const int32_t left = run.left / SummaryBandWidth * SummaryBandWidth;
            const int32_t right =
                (run.right + SummaryBandWidth - 1) / SummaryBandWidth * SummaryBandWidth;
            if (band.right > band.left && left <= band.right) {
                band.right = right;
                return;
            }
            if (band.right > band.left) visit(band);
            band.left = left;
            band.right = right;
        });
        if (band.right > band.left) visit(band);
    }
}

int32_t FloorDivide(int32_t value, int32_t by) {
    return value / by - (value % by != 0 && (value < 0) != (by < 0));
}

// Calls visit(a, b, code) for the settled cells whose sprites may reach into
// area, in the order DrawSettledCells draws them; it may name a few that do not.
// A cell's corner lies at x0 + stepX (a + b), y0 + stepY (b - a), so a cell
// reaches into area only for a + b and b - a in ranges that the area and the
// largest tile size bound.
template <typename Visit>
void ForEachCellOver(PixelArea area, Visit visit) {
    int32_t width = 0, height = 0;
    for (int32_t code = 1; code <= ColourCount; ++code) {
        if (!TileSprites[code].image) continue;
        width = std::max(width, int32_t(TileSprites[code].image->width));
        height = std::max(height, int32_t(TileSprites[code].image->height));
    }
    const int32_t x0 = ProjectX(0, SettledHeight, 0), y0 = ProjectY(0, SettledHeight, 0);
    const int32_t stepX = ProjectX(0, SettledHeight, 1) - x0;
    const int32_t stepY = ProjectY(0, SettledHeight, 1) - y0;
    const int32_t sumLow = FloorDivide(area.left - width - x0, stepX);
    const int32_t sumHigh = FloorDivide(area.right - x0, stepX) + 1;
    const int32_t differenceLow = FloorDivide(area.top - height - y0, stepY);
    const int32_t differenceHigh = FloorDivide(area.bottom - y0, stepY) + 1;
    for (int32_t b = PlayfieldSide - 1; b >= 0; --b) {
        const int32_t first = std::max({0, sumLow - b, b - differenceHigh});
        const int32_t last = std::min({PlayfieldSide - 1, sumHigh - b, b - differenceLow});
        for (int32_t a = first; a <= last; ++a) {
            const int32_t code = BoardCell(a, b);
            if (code > 0) visit(a, b, code);
        }
    }
}

// Copies the pixels of spans from one image of the screen's size to another.
void CopySpans(const RowSpans& spans, ImageBuffer* target, const ImageBuffer* source) {
    for (int32_t row = 0; row < ScreenHeight; ++row) {
        for (int32_t k = 0; k < spans.count[row]; ++k)
            std::copy(ImageRow32(source, row) + spans.left[row][k],
                      ImageRow32(source, row) + spans.right[row][k],
                      ImageRow32(target, row) + spans.left[row][k]);
    }
}

// The layer again after cells settled or cleared, redrawn only where they
// lie. A pixel no changed cell covers sees the same draws in the same order
// as before, so it keeps its value. The pixels the changed cells cover are
// drawn afresh on the layer: restored from the static scene, then every
// settled cell reaching into them drawn in the usual order but kept to them;
// the screen and the DepthBuffer take the tiles they lie on from the layer
// next. False, changing nothing, when a ring cell changed (the ring is part
// of the static scene) or the changed cells make a shape too ragged for a
// RowSpans; the layer is then drawn afresh.
bool UpdateSettledLayer() {
    TileMask changed;
    std::fill(std::begin(ChangedCells.count), std::end(ChangedCells.count), uint8_t(0));
    // Of the changed cells: empty until a cell widens it.
    PixelArea bounds = {0, 0, 0, 0};
    const auto addCell = [&](PixelArea cell) {  // the spans and tiles clip it
        if (AreaEmpty(cell)) return true;
        if (!AddToRowSpans(&ChangedCells, cell)) return false;
        MarkTiles(&changed, cell);
        bounds = JoinAreas(bounds, cell);
        return true;
    };
    for (int32_t i = 0; i < BoardSide * BoardSide; ++i) {
        if (Board[i] == Settled.board[i]) continue;
        const int32_t a = i / BoardSide - 1, b = i % BoardSide - 1;
        if (!InPlayfield(a, b)) return false;
        // A cell that only changed colour covers the pixels it covered before.
        const PixelArea was = CellArea(a, b, Settled.board[i]), now = CellArea(a, b, Board[i]);
        if (!addCell(was) || (now != was && !addCell(now))) return false;
    }
    std::copy(std::begin(Board), std::end(Board), Settled.board);
    CopySpans(ChangedCells, Settled.screen, BackgroundImage);
    CopySpans(ChangedCells, Settled.depth, DepthBackground);
    ForEachCellOver(bounds, [&](int32_t a, int32_t b, int32_t code) {
        if (AnyTileIn(changed, CellArea(a, b, code))) DrawSettledCell(a, b, code, &ChangedCells);
    });
    ForEachSummaryRun(
        changed, [](PixelArea run) { SummariseDepthCopy(&Settled.summary, Settled.depth, run); });
    ForEachTileRun(changed, [](PixelArea run) { MarkScreenArea(run); });
    AddTiles(&Settled.depthDrawn, changed);
    return true;
}

// The DepthBuffer now equals the kept one: nothing drawn on it yet.
void DepthBufferRestored() {
    Settled.restoredDepth = DepthBuffer;
    ClearTiles(&Settled.depthDrawn);
    Settled.depthKnown = true;
}

// Copies the parts drawn in the last frame from the kept DepthBuffer, and
// their summary from the kept summary.
void RestoreDrawnDepth() {
    CopyMarkedTiles(Settled.depthDrawn, ImageRow32(DepthBuffer, 0), PixelStride(DepthBuffer),
                    ImageRow32(Settled.depth, 0), PixelStride(Settled.depth));
    ForEachSummaryRun(Settled.depthDrawn,
                      [](PixelArea run) { CopySummaryArea(&FrameSummary, Settled.summary, run); });
}

// The images a settled layer is drawn from: the background and its depth
// copy, and the image and depth image of every colour.
void LayerSources(const ImageBuffer* sources[LayerSourceCount]) {
    sources[0] = BackgroundImage;
    sources[1] = DepthBackground;
    for (int32_t code = 1; code <= ColourCount; ++code) {
        sources[2 * code] = TileSprites[code].image;
        sources[2 * code + 1] = TileSprites[code].depthImage;
    }
}

bool CoversScreen(const ImageBuffer* image) {
    return image && image->bytesPerPixel == 4 && image->width == uint32_t(ScreenWidth) &&
           image->height == uint32_t(ScreenHeight);
}

// The static scene with the settled cells drawn afresh on the screen and the
// DepthBuffer, for art that cannot be kept as a layer.
void DrawUnkeptScene() {
    PutImage(DepthBuffer, 0, 0, DepthBackground, PutOpaque);
    PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
    DrawSettledCells(false);
    Settled.valid = false;
    Settled.depthKnown = false;
}

// Draws the layer afresh from the static scene; false when no image can be
// made for it. The screen and the DepthBuffer then take all of it.
bool RedrawSettledLayer(const ImageBuffer* const sources[LayerSourceCount]) {
    Settled.valid = false;
    if (!Settled.screen) Settled.screen = CreateImage(ScreenWidth, ScreenHeight, 0, 32);
    if (!Settled.depth) Settled.depth = CreateImage(ScreenWidth, ScreenHeight, 0, 32);
    if (!Settled.screen || !Settled.depth) return false;
    PutImage(Settled.screen, 0, 0, BackgroundImage, PutOpaque);
    PutImage(Settled.depth, 0, 0, DepthBackground, PutOpaque);
    DrawSettledCells(true);
    std::copy(std::begin(Board), std::end(Board), Settled.board);
    std::copy(sources, sources + LayerSourceCount, Settled.sources);
    SummariseDepthCopy(&Settled.summary, Settled.depth, WholeScreen);
    MarkScreenArea(WholeScreen);
    Settled.depthKnown = false;
    Settled.valid = true;
    return true;
}

}  // namespace

void RestoreSettledScene() {
    const ImageBuffer* sources[LayerSourceCount];
    LayerSources(sources);
    const bool keepable = CoversScreen(BackgroundImage) && CoversScreen(DepthBackground) &&
                          CoversScreen(DepthBuffer) && EngineWidth == ScreenWidth &&
                          EngineHeight == ScreenHeight && ScreenPixels();
    const bool current =
        keepable && Settled.valid &&
        std::equal(sources, sources + LayerSourceCount, Settled.sources) &&
        (std::equal(std::begin(Board), std::end(Board), Settled.board) || UpdateSettledLayer());
    if (!current && (!keepable || !RedrawSettledLayer(sources))) {
        DrawUnkeptScene();
        return;
    }
    if (Settled.depthKnown && Settled.restoredDepth == DepthBuffer) {
        RestoreDrawnDepth();
    } else {
        PutImage(DepthBuffer, 0, 0, Settled.depth, PutOpaque);
        CopySummaryArea(&FrameSummary, Settled.summary, WholeScreen);
    }
    RestoreWrittenAreas(ImageRow32(Settled.screen, 0), PixelStride(Settled.screen));
    DepthBufferRestored();
}

void NoteDepthDrawn(PixelArea area) {
    MarkTiles(&Settled.depthDrawn, area);
}

void SummariseDrawnDepth() {
    if (!Settled.depthKnown) {
        SummariseDepthBuffer(&FrameSummary);
        return;
    }
    ForEachSummaryRun(Settled.depthDrawn,
                      [](PixelArea run) { SummariseDepthArea(&FrameSummary, run); });
}

const DepthSummary& FrameDepthSummary() {
    return FrameSummary;
}

const ImageBuffer* KeptSettledScreen() {
    return Settled.valid ? Settled.screen : nullptr;
}

const ImageBuffer* KeptSettledDepth() {
    return Settled.valid ? Settled.depth : nullptr;
}
