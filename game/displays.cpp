// The next-block preview, the score table and the three read-outs, drawn
// over the scene without depth test.
#include "game/displays.h"

#include <string>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/projection.h"
#include "game/score.h"
#include "gfx/image.h"
#include "gfx/text.h"
#include "sprite/engine.h"

namespace {

constexpr int32_t NameColumn = 485;   // x of the names in the score panel
constexpr int32_t ScoreColumn = 570;  // x of the scores
constexpr int32_t FirstRowY = 35;     // y of table row 0

void DrawEntry(const ScoreEntry& entry, int32_t y) {
    DrawText(nullptr, NameColumn, y, entry.name, HudFont);
    DrawText(nullptr, ScoreColumn, y, std::to_string(entry.score), HudFont);
}

// Screen point of cell (0, 0) of the preview's grid.
constexpr ProjectionOrigin PreviewOrigin = {-10, 55};

// The block grid drawn back to front with the board's projection from the
// preview's own origin, at offset 0.
void DrawPreview() {
    for (int32_t rc = 0; rc < BlockGrid; ++rc) {
        for (int32_t r = BlockGrid - 1; r >= 0; --r) {
            const int32_t code = NextBlock.cells[r][rc];
            if (code <= 0) continue;
            PutImage(nullptr, ProjectX(r, 0, rc, PreviewOrigin), ProjectY(r, 0, rc, PreviewOrigin),
                     TileSprites[code].image, PutMasked);
        }
    }
}

}  // namespace

void DrawDisplays() {
    PutImage(nullptr, 10, 10, NextBlockPanel, PutMasked);
    DrawPreview();
    PutImage(nullptr, 480, 10, PlayerEntry == 5 ? ScorePanel : ScorePanelRanked, PutMasked);
    for (int32_t i = 0; i < 5; ++i)
        DrawEntry(ScoreTable[i], FirstRowY + ScoreRowSpacing * i + RoundEven(ScoreTable[i].slide));
    if (PlayerEntry == 5) {
        DrawText(nullptr, NameColumn, FirstRowY + ScoreRowSpacing * 5, "........", HudFont);
        DrawEntry(ScoreTable[5], FirstRowY + ScoreRowSpacing * 6);
    }
    DrawText(nullptr, 10, 400, "FPS: " + std::to_string(FramesPerSecond), HudFont);
    DrawText(nullptr, 10, 420, "Fallspeed: " + std::to_string(Fallspeed), HudFont);
    DrawText(nullptr, 10, 440, "NextBlockSpeed: " + std::to_string(NextBlockSpeed), HudFont);
}
