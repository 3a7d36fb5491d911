// The scene drawn once per frame: static scene, settled cells, falling blocks
// with the controlled block's halo and outline, shadows, particles, displays.
#include "game/render.h"

#include <algorithm>
#include <iterator>

#include "game/assets.h"
#include "game/board.h"
#include "game/displays.h"
#include "game/key_snapshot.h"
#include "game/particles.h"
#include "game/projection.h"
#include "gfx/platform.h"
#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite/engine.h"

int32_t OutlineGrey = 255;
int32_t OutlineRising = -1;
double PulseClock = 0.0;

namespace {

// One grey step per frame once the first millisecond has passed; the ends
// 255 and 180 are each held for two frames.
void StepOutlinePulse() {
    PulseClock += FrameDelta;
    if (PulseClock <= 0.001) return;
    if (OutlineRising) {
        if (++OutlineGrey > 255) {
            OutlineGrey = 255;
            OutlineRising = 0;
        }
    } else {
        if (--OutlineGrey < 180) {
            OutlineGrey = 180;
            OutlineRising = -1;
        }
    }
}

// The settled cells change only when a block lands or lines clear, yet a
// frame would draw all of them again. The static scene with the settled cells
// drawn on it (screen and DepthBuffer) is kept and restored with the same two
// whole-screen copies while the Board and the images it was drawn from stay
// the same: the same draws on the same start give the same pixels. Kept only
// when the background and the DepthBuffer cover the whole screen, so the
// copies overwrite every pixel the draws could leave.
//
// Of the DepthBuffer a frame changes only the areas where falling blocks and
// the outline are drawn: shadows, the halo, sparks and displays leave it
// alone, and nothing else draws into it between frames. So once it has been
// restored from the kept layer, the next frame restores only the areas drawn
// since, one rectangle per block and one for the outline.
//
// The shadows walk down the DepthBuffer looking for the few depths they fall
// on; a summary of its rows (sprite/depth_summary.h) lets them pass over the
// rows that hold none. The layer keeps the summary of its DepthBuffer, and the
// frame's summary follows the DepthBuffer: restored from the layer's where the
// DepthBuffer is, and summarised again where blocks and the outline were drawn.
// The background, its depth, and the image and depth image of every colour.
constexpr int32_t LayerSourceCount = 2 + 2 * ColourCount;
constexpr int32_t MaxDepthAreas = 32;  // more areas: the next frame restores it all

struct SettledLayer {
    ImageBuffer* screen = nullptr;  // the screen after the settled cells
    ImageBuffer* depth = nullptr;   // the DepthBuffer after them
    CellCode board[BoardSide * BoardSide] = {};
    const ImageBuffer* sources[LayerSourceCount] = {};  // what it was drawn from
    bool valid = false;
    // The DepthBuffer equals depth outside these areas, while depthAreasKnown.
    const ImageBuffer* restoredDepth = nullptr;  // the DepthBuffer that was restored
    PixelArea depthAreas[MaxDepthAreas] = {};
    int32_t depthAreaCount = 0;
    bool depthAreasKnown = false;
    DepthSummary summary;  // of depth
};

SettledLayer Settled;
DepthSummary FrameSummary;  // of the DepthBuffer as the shadows find it

// The DepthBuffer now equals the kept one: no area drawn on it yet.
void DepthBufferRestored() {
    Settled.restoredDepth = DepthBuffer;
    Settled.depthAreaCount = 0;
    Settled.depthAreasKnown = true;
}

// Starts an area of the DepthBuffer drawn in this frame; DrawWithDepth widens it.
void OpenDepthArea() {
    if (Settled.depthAreaCount == MaxDepthAreas) {
        Settled.depthAreasKnown = false;
        return;
    }
    Settled.depthAreas[Settled.depthAreaCount++] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
}

// DrawSprite, with the sprite's rectangle added to the open area.
void DrawWithDepth(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                   int32_t depth, int32_t height) {
    DrawSprite(x, y, image, depthImage, depth, height);
    if (!image || Settled.depthAreaCount == 0) return;
    PixelArea& area = Settled.depthAreas[Settled.depthAreaCount - 1];
    area.left = std::min(area.left, x);
    area.top = std::min(area.top, y);
    area.right = int32_t(std::max<int64_t>(area.right, int64_t(x) + image->width));
    area.bottom = int32_t(std::max<int64_t>(area.bottom, int64_t(y) + image->height));
}

bool IsEmpty(const PixelArea& area) {
    return area.left >= area.right || area.top >= area.bottom;
}

bool Overlap(const PixelArea& one, const PixelArea& other) {
    return one.left < other.right && other.left < one.right && one.top < other.bottom &&
           other.top < one.bottom;
}

void Widen(PixelArea* area, const PixelArea& by) {
    if (IsEmpty(by)) return;
    *area = {std::min(area->left, by.left), std::min(area->top, by.top),
             std::max(area->right, by.right), std::max(area->bottom, by.bottom)};
}

constexpr PixelArea NoArea = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// The pixels the settled cell (a, b) of this code covers; empty for none.
PixelArea CellArea(int32_t a, int32_t b, int32_t code) {
    const ImageBuffer* image = code > 0 ? TileSprites[code].image : nullptr;
    if (!image) return {0, 0, 0, 0};
    const int32_t x = ProjectX(a, SettledHeight, b), y = ProjectY(a, SettledHeight, b);
    return {x, y, int32_t(int64_t(x) + image->width), int32_t(int64_t(y) + image->height)};
}

// Draws the settled cells onto the restored static scene, farther rows last:
// every one, or only those that reach into *only.
void DrawSettledCells(const PixelArea* only = nullptr) {
    for (int32_t b = PlayfieldSide - 1; b >= 0; --b) {
        for (int32_t a = 0; a < PlayfieldSide; ++a) {
            const int32_t code = BoardCell(a, b);
            if (code <= 0) continue;
            if (only && !Overlap(CellArea(a, b, code), *only)) continue;
            const SpriteFrame& tile = TileSprites[code];
            DrawSprite(ProjectX(a, SettledHeight, b), ProjectY(a, SettledHeight, b), tile.image,
                       tile.depthImage, ProjectDepth(a, SettledHeight, b), SettledHeight);
        }
    }
}

// Copies the pixels of area from one image of the screen's size to another.
void CopyArea(uint32_t* target, int32_t targetStride, const uint32_t* source, int32_t sourceStride,
              const PixelArea& area) {
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::copy(source + int64_t(y) * sourceStride + area.left,
                  source + int64_t(y) * sourceStride + area.right,
                  target + int64_t(y) * targetStride + area.left);
}

PixelArea OnScreen(const PixelArea& area) {
    return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, ScreenWidth),
            std::min(area.bottom, ScreenHeight)};
}

// The layer again after cells settled or cleared, redrawn only where they
// lie. A pixel no changed cell covers sees the same draws in the same order
// as before, so it keeps its value. A pixel a changed cell covers is drawn
// afresh: the area the changed cells cover (changed) and the whole of every
// cell reaching into it (redrawn) are restored from the static scene, the
// cells reaching into changed are drawn in the usual order, and changed is
// copied into the layer. Outside changed, redrawn holds a part of the scene
// that is no use; it becomes an area the restore that follows copies from the
// layer. False, changing nothing, when a ring cell changed or no area is left.
bool UpdateSettledLayer() {
    PixelArea changed = NoArea;
    for (int32_t i = 0; i < BoardSide * BoardSide; ++i) {
        if (Board[i] == Settled.board[i]) continue;
        const int32_t a = i / BoardSide - 1, b = i % BoardSide - 1;
        if (!InPlayfield(a, b)) return false;
        Widen(&changed, CellArea(a, b, Settled.board[i]));
        Widen(&changed, CellArea(a, b, Board[i]));
    }
    if (Settled.depthAreaCount == MaxDepthAreas) return false;
    std::copy(std::begin(Board), std::end(Board), Settled.board);
    changed = OnScreen(changed);
    if (IsEmpty(changed)) return true;
    PixelArea redrawn = changed;
    for (int32_t b = 0; b < PlayfieldSide; ++b) {
        for (int32_t a = 0; a < PlayfieldSide; ++a) {
            const PixelArea cell = CellArea(a, b, BoardCell(a, b));
            if (!IsEmpty(cell) && Overlap(cell, changed)) Widen(&redrawn, cell);
        }
    }
    redrawn = OnScreen(redrawn);
    uint32_t* screen = ScreenPixels();
    uint32_t* depth = ImageRow32(DepthBuffer, 0);
    const int32_t depthStride = int32_t(DepthBuffer->pitch / 4);
    CopyArea(screen, ScreenWidth, ImageRow32(BackgroundImage, 0),
             int32_t(BackgroundImage->pitch / 4), redrawn);
    CopyArea(depth, depthStride, ImageRow32(DepthBackground, 0),
             int32_t(DepthBackground->pitch / 4), redrawn);
    DrawSettledCells(&changed);
    CopyArea(ImageRow32(Settled.screen, 0), int32_t(Settled.screen->pitch / 4), screen, ScreenWidth,
             changed);
    CopyArea(ImageRow32(Settled.depth, 0), int32_t(Settled.depth->pitch / 4), depth, depthStride,
             changed);
    SummariseDepthCopy(&Settled.summary, Settled.depth, changed);
    Settled.depthAreas[Settled.depthAreaCount++] = redrawn;
    return true;
}

// Copies the areas drawn in the last frame from the kept DepthBuffer, and
// their summary from the kept summary.
void RestoreDepthAreas() {
    for (int32_t i = 0; i < Settled.depthAreaCount; ++i) {
        const PixelArea& area = Settled.depthAreas[i];
        CopySummaryArea(&FrameSummary, Settled.summary, area);
        const int32_t left = std::max(area.left, 0), right = std::min(area.right, ScreenWidth);
        if (left >= right) continue;
        for (int32_t y = std::max(area.top, 0); y < std::min(area.bottom, ScreenHeight); ++y)
            std::copy(ImageRow32(Settled.depth, y) + left, ImageRow32(Settled.depth, y) + right,
                      ImageRow32(DepthBuffer, y) + left);
    }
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

// Restores the static scene and the settled cells on it.
void RestoreSettledScene() {
    const ImageBuffer* sources[LayerSourceCount];
    LayerSources(sources);
    const bool keepable = CoversScreen(BackgroundImage) && CoversScreen(DepthBackground) &&
                          CoversScreen(DepthBuffer) && EngineWidth == ScreenWidth &&
                          EngineHeight == ScreenHeight;
    if (keepable && Settled.valid &&
        std::equal(sources, sources + LayerSourceCount, Settled.sources) &&
        (std::equal(std::begin(Board), std::end(Board), Settled.board) || UpdateSettledLayer())) {
        if (Settled.depthAreasKnown && Settled.restoredDepth == DepthBuffer) {
            RestoreDepthAreas();
        } else {
            PutImage(DepthBuffer, 0, 0, Settled.depth, PutOpaque);
            CopySummaryArea(&FrameSummary, Settled.summary, {0, 0, ScreenWidth, ScreenHeight});
        }
        PutImage(nullptr, 0, 0, Settled.screen, PutOpaque);
        DepthBufferRestored();
        return;
    }
    PutImage(DepthBuffer, 0, 0, DepthBackground, PutOpaque);
    PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
    DrawSettledCells();
    Settled.valid = false;
    Settled.depthAreasKnown = false;
    if (!keepable) return;
    if (!Settled.screen) Settled.screen = CreateImage(ScreenWidth, ScreenHeight, 0, 32);
    if (!Settled.depth) Settled.depth = CreateImage(ScreenWidth, ScreenHeight, 0, 32);
    if (!Settled.screen || !Settled.depth) return;
    GrabImage(nullptr, 0, 0, ScreenWidth - 1, ScreenHeight - 1, Settled.screen);
    PutImage(Settled.depth, 0, 0, DepthBuffer, PutOpaque);
    std::copy(std::begin(Board), std::end(Board), Settled.board);
    std::copy(sources, sources + LayerSourceCount, Settled.sources);
    SummariseDepthBuffer(&Settled.summary);
    CopySummaryArea(&FrameSummary, Settled.summary, {0, 0, ScreenWidth, ScreenHeight});
    Settled.valid = true;
    DepthBufferRestored();
}

// Screen place of a block cell: projected at the block's rounded height and
// moved by its rounded slides; the vertical slide also moves the depth.
struct CellPlace {
    int32_t x, y, depth;
};

CellPlace PlaceOf(const FallingBlock& block, int32_t r, int32_t rc, int32_t height) {
    const int32_t a = block.x + r, b = block.y + rc;
    const int32_t slideX = RoundEven(block.slideX), slideY = RoundEven(block.slideY);
    return {ProjectX(a, height, b) + slideX, ProjectY(a, height, b) + slideY,
            ProjectDepth(a, height, b) + slideY};
}

void DrawFallingBlocks() {
    for (size_t k = 0; k < FallingBlocks.size(); ++k) {
        const bool current = int32_t(k) == CurrentBlockIndex;
        if (current) DrawCurrentOutline();
        const FallingBlock& block = FallingBlocks[k];
        const int32_t height = RoundedHeight(block);
        OpenDepthArea();
        for (int32_t rc = BlockGrid - 1; rc >= 0; --rc) {
            for (int32_t r = BlockGrid - 1; r >= 0; --r) {
                const int32_t code = block.cells[r][rc];
                if (code <= 0) continue;
                const CellPlace place = PlaceOf(block, r, rc, height);
                // The halo leaves the depth buffer alone, so the cell drawn
                // next covers it and it shows only beyond the cell's edges.
                if (current)
                    DrawSpriteOverlay(place.x - 2, place.y - 2, GlowFrame.image,
                                      GlowFrame.depthImage, place.depth - 3);
                const SpriteFrame& tile = TileSprites[code];
                DrawWithDepth(place.x, place.y, tile.image, tile.depthImage, place.depth, height);
            }
        }
    }
}

// Brings the frame's summary up to the DepthBuffer the blocks and the outline
// were drawn on: the areas drawn, or all of it when they are not known.
void SummariseDrawnAreas() {
    if (!Settled.depthAreasKnown) {
        SummariseDepthBuffer(&FrameSummary);
        return;
    }
    for (int32_t i = 0; i < Settled.depthAreaCount; ++i)
        SummariseDepthArea(&FrameSummary, Settled.depthAreas[i]);
}

}  // namespace

const ImageBuffer* KeptSettledScreen() {
    return Settled.valid ? Settled.screen : nullptr;
}

const ImageBuffer* KeptSettledDepth() {
    return Settled.valid ? Settled.depth : nullptr;
}

const DepthSummary& FrameDepthSummary() {
    return FrameSummary;
}

void CastBlockShadows(const DepthSummary* summary) {
    constexpr int32_t Batch = 64;  // casters handed over at a time
    ShadowCaster casters[Batch];
    int32_t count = 0;
    for (const FallingBlock& block : FallingBlocks) {
        const int32_t height = RoundedHeight(block);
        for (int32_t rc = 0; rc < BlockGrid; ++rc) {
            for (int32_t r = 0; r < BlockGrid; ++r) {
                const int32_t code = block.cells[r][rc];
                if (code <= 0) continue;
                const CellPlace place = PlaceOf(block, r, rc, height);
                casters[count++] = {place.x, place.y, place.depth, height + 1,
                                    TileSprites[code].shadowImage};
                if (count == Batch) {
                    CastShadows(casters, count, summary, nullptr);
                    count = 0;
                }
            }
        }
    }
    CastShadows(casters, count, summary, nullptr);
}

void ResetRenderState() {
    OutlineGrey = 255;
    OutlineRising = -1;
    PulseClock = 0.0;
}

void RenderFrame() {
    UpdateFrameTiming();
    TakeFrameLength();  // a recorded game's frame length, cut or played back
    StepOutlinePulse();
    LockScreen();
    RestoreSettledScene();
    if (!FallingBlocks.empty()) {
        DrawFallingBlocks();
        // After every block is drawn, so shadows also fall on blocks lower down.
        SummariseDrawnAreas();
        CastBlockShadows(&FrameSummary);
    }
    DrawParticles();
    DrawDisplays();
    UnlockScreen(-1, -1);
}

void DrawCurrentOutline() {
    // An index that names no block in the air draws nothing rather than read
    // past the list.
    if (CurrentBlockIndex < 0 || size_t(CurrentBlockIndex) >= FallingBlocks.size()) return;
    const uint32_t grey = 0xFF000000u | uint32_t(OutlineGrey) * 0x010101u;
    for (SpriteFrame& edge : OutlineFrames) RecolourImage(grey, edge.image, nullptr);

    const FallingBlock& block = FallingBlocks[size_t(CurrentBlockIndex)];
    OpenDepthArea();
    const auto filled = [&](int32_t r, int32_t rc) { return block.cells[r][rc] > 0; };
    const auto drawEdge = [](int32_t index, const CellPlace& place) {
        const SpriteFrame& edge = OutlineFrames[index];
        DrawWithDepth(place.x, place.y, edge.image, edge.depthImage, place.depth, SettledHeight);
    };
    // The outline lies on the floor, 11 pixels below a settled cell, whatever
    // the block's own height.
    constexpr int32_t OutlineHeight = SettledHeight + 11;
    constexpr int32_t Last = BlockGrid - 1;
    for (int32_t rc = 0; rc < BlockGrid; ++rc) {
        for (int32_t r = 0; r < BlockGrid; ++r) {
            if (!filled(r, rc)) continue;
            CellPlace place = PlaceOf(block, r, rc, OutlineHeight);
            place.x -= 1;
            place.y -= 1;
            place.depth -= 1;
            if (r == 0 || !filled(r - 1, rc)) drawEdge(2, place);
            if (r == Last || !filled(r + 1, rc)) drawEdge(1, place);
            if (rc == 0 || !filled(r, rc - 1)) drawEdge(0, place);
            if (rc == Last || !filled(r, rc + 1)) drawEdge(3, place);
        }
    }
}
