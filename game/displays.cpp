// The next-block preview, the score table and the three read-outs, drawn
// over the scene without depth test.
#include "game/displays.h"

#include <cmath>
#include <string>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/score.h"
#include "gfx/image.h"
#include "gfx/text.h"
#include "sprite/engine.h"

namespace {

constexpr int32_t NameColumn = 485;   // x of the names in the score panel
constexpr int32_t ScoreColumn = 570;  // x of the scores
constexpr int32_t FirstRowY = 35;     // y of table row 0
constexpr int32_t RowStep = 18;       // pixels between table rows

void DrawEntry(const ScoreEntry& entry, int32_t y) {
    DrawText(nullptr, NameColumn, y, entry.name, HudFont);
    DrawText(nullptr, ScoreColumn, y, std::to_string(entry.score), HudFont);
}

// The block grid drawn back to front with the board's projection, cell
// (0, 0) of the grid at (-10, 55).
void DrawPreview() {
    for (int32_t rc = 0; rc <= 6; ++rc) {
        for (int32_t r = 6; r >= 0; --r) {
            const int32_t code = NextBlock.cells[r][rc];
            if (code <= 0) continue;
            const int32_t x = int32_t(std::nearbyint(r * 24 / 2.0 + rc * 24 / 2.0 - 10));
            const int32_t y = (rc * 12) / 2 + 55 - (r * 12) / 2;
            PutImage(nullptr, x, y, TileSprites[code].image, PutMasked);
        }
    }
}

}  // namespace

void DrawDisplays() {
    PutImage(nullptr, 10, 10, NextBlockPanel, PutMasked);
    DrawPreview();
    PutImage(nullptr, 480, 10, PlayerEntry == 5 ? ScorePanel : ScorePanelRanked, PutMasked);
    for (int32_t i = 0; i < 5; ++i)
        DrawEntry(ScoreTable[i], FirstRowY + RowStep * i + RoundEven(ScoreTable[i].slide));
    if (PlayerEntry == 5) {
        DrawText(nullptr, NameColumn, FirstRowY + RowStep * 5, "........", HudFont);
        DrawEntry(ScoreTable[5], FirstRowY + RowStep * 6);
    }
    DrawText(nullptr, 10, 400, "FPS: " + std::to_string(FramesPerSecond), HudFont);
    DrawText(nullptr, 10, 420, "Fallspeed: " + std::to_string(Fallspeed), HudFont);
    DrawText(nullptr, 10, 440, "NextBlockSpeed: " + std::to_string(NextBlockSpeed), HudFont);
}
