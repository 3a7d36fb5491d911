// game/displays.h — the next-block preview, the score table and the read-outs.
//
// Drawn over the scene every frame, without depth test, by RenderFrame while
// it holds the screen lock.
//
// Depends on: game/assets.h, game/board.h, game/projection.h, game/score.h, game/blocks.h,
// gfx/text.h.
#pragma once

// Step 9 of RenderFrame: the two panels, the preview, the table rows and the
// read-outs. Each panel with what lies on it is kept as a layer and copied
// while nothing it shows changes (game/displays.cpp says why the pixels are
// the same).
void DrawDisplays();

// The same pixels as DrawDisplays, all drawn afresh; the kept layers are left
// as they are. Tests compare the two.
void DrawDisplaysAfresh();

// Forgets the kept layers, so the next DrawDisplays draws them afresh: for
// new art at addresses old art had, and a new game.
void ForgetDisplayLayers();
