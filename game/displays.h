// game/displays.h — the next-block preview, the score table and the read-outs.
//
// Drawn over the scene every frame, without depth test, by RenderFrame while
// it holds the screen lock.
//
// Depends on: game/assets.h, game/board.h, game/projection.h, game/score.h, game/blocks.h,
// gfx/text.h.
#pragma once

#include <cstdint>

// Step 9 of RenderFrame: the two panels, the preview, the table rows and the
// read-outs, with "Sound muted" under them while the effects are muted. Each
// panel with what lies on it is kept as a layer and copied while nothing it
// shows changes (game/displays.cpp says why the pixels are the same), as an
// overlay: it is copied again only when something was drawn or restored over
// it (OverlayIntact, gfx/platform/platform.h).
void DrawDisplays();

// Called by RenderFrame before it restores the scene: a kept panel that will
// show something else this frame, and whose new drawing may not cover every
// pixel of its last one, has its area restored first, so nothing of the last
// drawing stays where the new one leaves the scene showing.
void PrepareDisplays();

// The same pixels as DrawDisplays, all drawn afresh; the kept layers are left
// as they are. Tests compare the two.
void DrawDisplaysAfresh();

// How many of the two panels the last DrawDisplays copied from a kept layer.
int32_t KeptDisplayLayers();

// Forgets the kept layers, so the next DrawDisplays draws them afresh. The
// layers know the art by its address and take it to stay as loaded: whoever
// changes a panel, a tile or the font in place, or loads new art where old
// art was, calls this. A new game needs nothing: the layers are kept for what
// they show, whichever game shows it.
void ForgetDisplayLayers();
