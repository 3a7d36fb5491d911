// Shared set-up of the render, display and asset tests: an open headless
// screen, small synthetic art with known colours, and a clean game state.
#pragma once

#include "block_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/displays.h"
#include "game/particles.h"
#include "game/program.h"
#include "game/render.h"
#include "game/score.h"
#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "sprite/depth.h"
#include "sprite/engine.h"
#include "support/headless_screen.h"

namespace screentest {

inline void EnsureScreen() {
    EnsureScreenOpen();
}

inline uint32_t ScreenAt(int x, int y) {
    return ScreenPixels()[y * ScreenWidth + x];
}
inline uint32_t Rgb(uint32_t pixel) {
    return pixel & 0xFFFFFF;
}
inline uint32_t DepthAt(int x, int y) {
    return ImageRow32(DepthBuffer, y)[x];
}

// Images made by these helpers, released by ReleaseSyntheticArt.
inline std::vector<ImageBuffer*>& OwnedImages() {
    static std::vector<ImageBuffer*> images;
    return images;
}
inline ImageBuffer* Owned(ImageBuffer* image) {
    OwnedImages().push_back(image);
    return image;
}

// A width x height 32-bit image of one colour.
inline ImageBuffer* Solid(int w, int h, uint32_t colour) {
    return Owned(CreateImage(w, h, colour, 32));
}

// A depth image whose depth half is the row (nearer downwards, like a tile
// seen from above) and whose height half is 0.
inline ImageBuffer* RowDepth(int w, int h) {
    ImageBuffer* image = Owned(CreateImage(w, h, 0, 32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ImageRow32(image, y)[x] = uint32_t(y);
    return image;
}

inline SpriteFrame SolidFrame(int w, int h, uint32_t colour) {
    return {Solid(w, h, colour), RowDepth(w, h), Solid(w, h, 0xFF000000)};
}

constexpr int TileW = 24, TileH = 12;
constexpr uint32_t BackgroundColour = 0xFF202020;
inline uint32_t TileColour(int code) {
    return 0xFF000000u | uint32_t(0x30 + code * 0x20) << 16 | 0x4000u | 0x80u;
}
constexpr uint32_t GlowColour = 0xFF00FFE0;

// Releases the synthetic art and clears every reference the game holds to art.
inline void ReleaseSyntheticArt() {
    for (ImageBuffer* image : OwnedImages()) DestroyImage(image);
    OwnedImages().clear();
    for (SpriteFrame& frame : TileSprites) frame = {};
    GlowFrame = {};
    for (SpriteFrame& frame : OutlineFrames) frame = {};
    HudFont = NextBlockPanel = ScorePanel = ScorePanelRanked = BackgroundImage = DepthBackground =
        nullptr;
}

// A font of codes 32..126, every glyph 6 pixels wide and 8 rows high; the
// space is empty and every other glyph a fully opaque white block.
constexpr int GlyphW = 6, GlyphH = 8;
inline ImageBuffer* SyntheticFont() {
    ImageBuffer* font = Owned(CreateImage(95 * GlyphW, GlyphH + 1, 0, 32));
    uint8_t* header = ImagePixels(font);
    header[0] = 0;
    header[1] = 32;
    header[2] = 126;
    for (int k = 0; k < 95; ++k) header[3 + k] = GlyphW;
    for (int y = 1; y <= GlyphH; ++y)
        for (int x = GlyphW; x < 95 * GlyphW; ++x) ImageRow32(font, y)[x] = 0xFFFFFFFF;
    return font;
}

// Installs synthetic art: solid tiles with row depths, a glow frame 4 pixels
// larger than a tile, outline edges that each mark one pixel (edge k at
// (2k, 0)), a background of one colour whose depth is 0 and height level
// HeightBias everywhere, panels of known colours and a font of white blocks.
inline void InstallSyntheticArt() {
    EnsureScreen();
    ReleaseSyntheticArt();
    for (int code = 0; code < TileSpriteCount; ++code)
        TileSprites[code] = SolidFrame(TileW, TileH, TileColour(code));
    GlowFrame = SolidFrame(TileW + 4, TileH + 4, GlowColour);
    for (int k = 0; k < 4; ++k) {
        ImageBuffer* edge = Owned(CreateImage(8, 2, std::nullopt, 32));  // all transparent
        ImageRow32(edge, 0)[2 * k] = 0xFF123456;
        OutlineFrames[k] = {edge, Owned(CreateImage(8, 2, 0, 32)), nullptr};
    }
    BackgroundImage = Solid(ScreenWidth, ScreenHeight, BackgroundColour);
    DepthBackground = Owned(CreateImage(ScreenWidth, ScreenHeight, uint32_t(HeightBias) << 16, 32));
    NextBlockPanel = Solid(100, 60, 0xFF004000);
    ScorePanel = Solid(150, 160, 0xFF000040);
    ScorePanelRanked = Solid(150, 160, 0xFF400000);
    HudFont = SyntheticFont();
    ForgetDisplayLayers();  // new art may lie where the old art was
}

// A playfield with nothing on it, nothing in the air and an empty preview;
// the default table and the starting speeds.
inline void ClearGameState() {
    ResetGameState();
    LoadDefaultScores();
    Fallspeed = StartFallspeed;
    NextBlockSpeed = StartNextBlockSpeed;
}

// Tests that draw with the synthetic art over a cleared game state.
class SyntheticArtTest : public testing::Test {
protected:
    void SetUp() override {
        InstallSyntheticArt();
        ClearGameState();
    }
    void TearDown() override {
        ClearGameState();
        ReleaseSyntheticArt();
    }
};

}  // namespace screentest
