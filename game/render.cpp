// The scene drawn once per frame: static scene, settled cells, falling blocks
// with the controlled block's halo and outline, shadows, particles, displays.
#include "game/render.h"

#include <algorithm>
#include <cstdint>

#include "game/assets.h"
#include "game/board.h"
#include "game/displays.h"
#include "game/key_snapshot.h"
#include "game/particles.h"
#include "game/projection.h"
#include "game/settled_layer.h"
#include "gfx/platform/platform.h"
#include "sprite/depth.h"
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

// DrawSprite for the DepthBuffer's sake: the area is restored next frame.
void DrawWithDepth(int32_t x, int32_t y, const ImageBuffer* image, const ImageBuffer* depthImage,
                   int32_t depth, int32_t height) {
    DrawSprite(x, y, image, depthImage, depth, height);
    if (image)
        NoteDepthDrawn({x, y, int32_t(std::min<int64_t>(int64_t(x) + image->width, INT32_MAX)),
                        int32_t(std::min<int64_t>(int64_t(y) + image->height, INT32_MAX))});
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

}  // namespace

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
    PrepareDisplays();
    RestoreSettledScene();
    if (!FallingBlocks.empty()) {
        DrawFallingBlocks();
        // After every block is drawn, so shadows also fall on blocks lower down.
        SummariseDrawnDepth();
        CastBlockShadows(&FrameDepthSummary());
    }
    DrawParticles();
    DrawDisplays();
    UnlockScreenUnchanged();  // every drawing marked what it wrote
}

void DrawCurrentOutline() {
    // An index that names no block in the air draws nothing rather than read
    // past the list.
    if (CurrentBlockIndex < 0 || size_t(CurrentBlockIndex) >= FallingBlocks.size()) return;
    const uint32_t grey = 0xFF000000u | uint32_t(OutlineGrey) * 0x010101u;
    for (SpriteFrame& edge : OutlineFrames) RecolourImage(grey, edge.image, nullptr);

    const FallingBlock& block = FallingBlocks[size_t(CurrentBlockIndex)];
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
