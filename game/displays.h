// game/displays.h — the next-block preview, the score table and the read-outs.
//
// Drawn over the scene every frame, without depth test, by RenderFrame while
// it holds the screen lock.
//
// Depends on: game/assets.h, game/board.h, game/projection.h, game/score.h, game/blocks.h,
// gfx/text.h.
#pragma once

// Step 9 of RenderFrame: the two panels, the preview, the table rows and the read-outs.
void DrawDisplays();
