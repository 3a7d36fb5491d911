// game/render.h — the scene drawn once per frame.
//
// RenderFrame measures the frame time, restores the static scene with the
// settled cells (kept between frames, game/settled_layer.h: only what the last
// frame drew over it is put back), draws the falling blocks with the
// controlled block's halo and outline, their shadows, the particles and the
// displays, all under the screen lock, and releases the lock so the Presenter
// shows the rows the frame changed: every drawing marks what it wrote.
//
// Depends on: game/assets.h, game/board.h, game/particles.h, game/displays.h,
// game/settled_layer.h, sprite/depth.h, sprite/engine.h, gfx/platform/platform.h.
#pragma once

#include <cstdint>

extern int32_t OutlineGrey;    // grey level 180..255 of the outline; 255 at start
extern int32_t OutlineRising;  // non-zero while OutlineGrey rises
extern double PulseClock;      // sum of the FrameDelta values RenderFrame has seen

// The outline pulse as at program start (grey 255, falling first). The kept
// settled-cell layer stays: it is kept for the board and the art it was drawn
// from, whichever game they belong to, and the next frame brings it up to the
// board it finds (only where that differs). Part of ResetGameState
// (game/program.h).
void ResetRenderState();

// One frame: step 6 of the main loop.
void RenderFrame();

// The controlled block's outline on the floor; called by RenderFrame.
void DrawCurrentOutline();

struct DepthSummary;
// The falling blocks' shadows, cast onto the screen over the DepthBuffer as
// it stands; summary (null for none) must describe that DepthBuffer. Called by
// RenderFrame after the blocks are drawn, and by tests.
void CastBlockShadows(const DepthSummary* summary);
