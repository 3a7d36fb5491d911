// game/settled_layer.h — the static scene with the settled cells, kept
// between frames, and the frame's start from it.
//
// The settled cells change only when a block lands or lines clear, yet a
// frame would draw all of them again. The static scene with the settled cells
// drawn on it is kept as a layer, two images of the screen's and the
// DepthBuffer's pixels, while the images it was drawn from stay the same, and
// brought up to the Board where it differs:
// the same draws on the same start give the same pixels. Each frame then puts
// back from the layer only what the frame before drew over it: the screen's
// written areas (RestoreWrittenAreas, gfx/platform/platform.h) and the parts of the
// DepthBuffer the blocks and the outline were drawn on (NoteDepthDrawn).
// Kept only when the background and the DepthBuffer cover the whole screen;
// otherwise every frame restores and draws the settled cells afresh.
//
// The shadows walk down the DepthBuffer looking for the few depths they fall
// on; a summary of its rows (sprite/depth_summary.h) lets them pass over the
// rows that hold none. The layer keeps the summary of its DepthBuffer, and the
// frame's summary follows the DepthBuffer: restored from the layer's where the
// DepthBuffer is, and summarised again where the frame drew on it.
//
// Depends on: game/assets.h, game/board.h, game/projection.h, gfx/platform/tile_mask.h,
// sprite/depth.h, sprite/depth_summary.h, sprite/engine.h.
#pragma once

#include "gfx/image.h"

struct DepthSummary;

// Puts the static scene and the settled cells on the screen and into the
// DepthBuffer, with the frame's depth summary to match. RenderFrame's first
// drawing, under the screen lock.
void RestoreSettledScene();

// The frame drew on the DepthBuffer in area (a block cell, an outline edge):
// the next frame restores it, and SummariseDrawnDepth summarises it again.
void NoteDepthDrawn(PixelArea area);

// Brings the frame's depth summary up to the DepthBuffer the blocks and the
// outline were drawn on; called before the shadows are cast.
void SummariseDrawnDepth();

// The summary of the DepthBuffer RenderFrame keeps; it describes the
// DepthBuffer as the last frame left it whenever that frame had blocks in the
// air (tests compare it with one made afresh).
const DepthSummary& FrameDepthSummary();

// The kept layer (the screen's pixels and the DepthBuffer's), or null while
// none is kept. For tests, which compare it with one drawn afresh.
const ImageBuffer* KeptSettledScreen();
const ImageBuffer* KeptSettledDepth();
