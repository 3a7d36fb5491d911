// The next-block preview, the score table and the three read-outs, drawn
// over the scene without depth test.
//
// The two panels and what lies on them change only when a block enters (the
// preview) or the table changes or slides, yet every frame would draw them
// again. So each panel with its contents is kept as a layer
// (game/panel_layer.h, which says why its copy leaves the pixels the drawing
// would) while what it was drawn from, its key, stays the same: the next
// block's cells, tiles and panel, or the table's rows, panel and font. A
// layer whose texts would reach a transparent pixel of its panel, or whose
// finished pixel would equal the mask colour, is not kept; those frames draw
// afresh.
#include "game/displays.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/panel_layer.h"
#include "game/projection.h"
#include "game/score.h"
#include "game/sounds.h"
#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "sprite/engine.h"

namespace {

constexpr int32_t NextPanelX = 10, NextPanelY = 10;     // next-block panel
constexpr int32_t ScorePanelX = 480, ScorePanelY = 10;  // high-score panel
constexpr int32_t NameColumn = 485;                     // x of the names in the score panel
constexpr int32_t ScoreColumn = 570;                    // x of the scores
constexpr int32_t FirstRowY = 35;                       // y of table row 0
constexpr int32_t ColourCodes = 6;                      // cell codes 0..5 a block can hold

// Screen point of cell (0, 0) of the preview's grid.
constexpr ProjectionOrigin PreviewOrigin = {-10, 55};

// Where a drawing goes: the screen (null) or a layer, whose pixel (0, 0)
// stands for the screen point (left, top).
struct Canvas {
    ImageBuffer* target;
    int32_t left, top;
};

// One row of the score panel as drawn.
struct TableRow {
    std::string name;
    int32_t score;
    int32_t y;
};

void DrawEntryOn(const Canvas& canvas, const TableRow& row) {
    DrawText(canvas.target, NameColumn - canvas.left, row.y - canvas.top, row.name, HudFont);
    DrawText(canvas.target, ScoreColumn - canvas.left, row.y - canvas.top,
             std::to_string(row.score), HudFont);
}

// The preview's cells: the block grid drawn back to front with the board's
// projection from the preview's own origin, at offset 0.
void DrawPreviewCellsOn(const Canvas& canvas) {
    for (int32_t rc = 0; rc < BlockGrid; ++rc) {
        for (int32_t r = BlockGrid - 1; r >= 0; --r) {
            const int32_t code = NextBlock.cells[r][rc];
            if (code <= 0) continue;
            PutImage(canvas.target, ProjectX(r, 0, rc, PreviewOrigin) - canvas.left,
                     ProjectY(r, 0, rc, PreviewOrigin) - canvas.top, TileSprites[code].image,
                     PutMasked);
        }
    }
}

void DrawNextPanelOn(const Canvas& canvas) {
    PutImage(canvas.target, NextPanelX - canvas.left, NextPanelY - canvas.top, NextBlockPanel,
             PutMasked);
    DrawPreviewCellsOn(canvas);
}

// What the score panel shows this frame: its image and the rows, in drawing
// order (the separator is a row of its own with no score).
struct ScoreView {
    const ImageBuffer* panel = nullptr;
    TableRow rows[ScoreEntryCount + 1];
    int32_t rowCount = 0;
    bool separator = false;  // rows[PlayerStartEntry] is the "........" line
};

ScoreView CurrentScoreView() {
    ScoreView view;
    view.panel = PlayerEntry == PlayerStartEntry ? ScorePanel : ScorePanelRanked;
    for (int32_t i = 0; i < PlayerStartEntry; ++i)
        view.rows[view.rowCount++] = {
            ScoreTable[i].name, ScoreTable[i].score,
            FirstRowY + ScoreRowSpacing * i + RoundEven(ScoreTable[i].slide)};
    if (PlayerEntry == PlayerStartEntry) {
        // The player's row sits one row lower, below a separator line.
        const int32_t separatorY = FirstRowY + ScoreRowSpacing * PlayerStartEntry;
        const ScoreEntry& player = ScoreTable[PlayerStartEntry];
        view.separator = true;
        view.rows[view.rowCount++] = {"........", 0, separatorY};
        view.rows[view.rowCount++] = {player.name, player.score, separatorY + ScoreRowSpacing};
    }
    return view;
}

bool SameView(const ScoreView& a, const ScoreView& b) {
    if (a.panel != b.panel || a.rowCount != b.rowCount || a.separator != b.separator) return false;
    for (int32_t i = 0; i < a.rowCount; ++i) {
        if (a.rows[i].name != b.rows[i].name || a.rows[i].score != b.rows[i].score ||
            a.rows[i].y != b.rows[i].y)
            return false;
    }
    return true;
}

void DrawScoreRowsOn(const Canvas& canvas, const ScoreView& view) {
    for (int32_t i = 0; i < view.rowCount; ++i) {
        const TableRow& row = view.rows[i];
        if (view.separator && i == PlayerStartEntry)
            DrawText(canvas.target, NameColumn - canvas.left, row.y - canvas.top, row.name,
                     HudFont);
        else
            DrawEntryOn(canvas, row);
    }
}

void DrawScorePanelOn(const Canvas& canvas, const ScoreView& view) {
    PutImage(canvas.target, ScorePanelX - canvas.left, ScorePanelY - canvas.top, view.panel,
             PutMasked);
    DrawScoreRowsOn(canvas, view);
}

struct NextPanelKey {
    const ImageBuffer* panel = nullptr;
    const ImageBuffer* tiles[ColourCodes] = {};
    CellCode cells[BlockGrid][BlockGrid] = {};
};

bool SameKey(const NextPanelKey& a, const NextPanelKey& b) {
    return a.panel == b.panel && std::equal(a.tiles, a.tiles + ColourCodes, b.tiles) &&
           std::equal(&a.cells[0][0], &a.cells[0][0] + BlockGrid * BlockGrid, &b.cells[0][0]);
}

PanelLayer NextLayer;
NextPanelKey NextLayerKey;
// A layer of the score table and the table and font it was tried for.
struct TableLayer {
    PanelLayer layer;
    ScoreView view;
    const ImageBuffer* font = nullptr;
};
// The table shows one of two panel images, ranked or not, and each keeps a
// layer of its own: the one not shown now waits as the spare.
TableLayer Table, SpareTable;

// Keeps the next-block panel with the preview on it. The cells the preview
// draws outside the panel lie outside the layer; it is kept only when none does.
void KeepNextPanel() {
    if (!PrepareLayer(&NextLayer, NextBlockPanel, NextPanelX, NextPanelY)) return;
    for (int32_t rc = 0; rc < BlockGrid; ++rc) {
        for (int32_t r = 0; r < BlockGrid; ++r) {
            const int32_t code = NextBlock.cells[r][rc];
            if (code <= 0) continue;
            const ImageBuffer* tile = TileSprites[code].image;
            if (!tile) continue;
            PixelArea cell;
            if (!NoteDrawnArea(&NextLayer, ProjectX(r, 0, rc, PreviewOrigin),
                               ProjectY(r, 0, rc, PreviewOrigin), int32_t(tile->width),
                               int32_t(tile->height), &cell))
                return;
        }
    }
    DrawPreviewCellsOn({NextLayer.image, NextLayer.left, NextLayer.top});
    NextLayer.kept = true;
    RescanRowsDrawnPastBase(&NextLayer);
}

// Keeps the score panel with its rows on it, when every text lies on opaque
// panel pixels and no finished pixel reads as the mask colour. The texts
// keep the base's runs: they change no pixel's alpha byte, and a layer where
// one would turn a pixel into the mask colour is not kept.
void KeepScorePanel(const ScoreView& view) {
    if (Table.layer.base != view.panel) {
        std::swap(Table, SpareTable);
        // The other panel image's layer may hold this very table already.
        if (Table.layer.kept && Table.layer.base == view.panel && Table.font == HudFont &&
            SameView(view, Table.view))
            return;
    }
    Table.view = view;
    Table.font = HudFont;
    if (!PrepareLayer(&Table.layer, view.panel, ScorePanelX, ScorePanelY) || !HudFont) return;
    const int32_t glyphRows = int32_t(HudFont->height) - 1;
    for (int32_t i = 0; i < view.rowCount; ++i) {
        const TableRow& row = view.rows[i];
        const bool separator = view.separator && i == PlayerStartEntry;
        PixelArea text;
        if (!NoteDrawnArea(&Table.layer, NameColumn, row.y, TextWidth(row.name, HudFont), glyphRows,
                           &text) ||
            !BaseOpaqueUnder(Table.layer, text))
            return;
        if (separator) continue;
        if (!NoteDrawnArea(&Table.layer, ScoreColumn, row.y,
                           TextWidth(std::to_string(row.score), HudFont), glyphRows, &text) ||
            !BaseOpaqueUnder(Table.layer, text))
            return;
    }
    DrawScoreRowsOn({Table.layer.image, Table.layer.left, Table.layer.top}, view);
    for (int32_t i = 0; i < Table.layer.drawnCount; ++i)
        if (!WrittenPixelsShow(Table.layer, Table.layer.drawn[i])) return;
    Table.layer.kept = true;
}

// The key of the next-block panel as the game state gives it now.
NextPanelKey CurrentNextPanelKey() {
    NextPanelKey key;
    key.panel = NextBlockPanel;
    for (int32_t code = 0; code < ColourCodes; ++code) key.tiles[code] = TileSprites[code].image;
    std::copy(&NextBlock.cells[0][0], &NextBlock.cells[0][0] + BlockGrid * BlockGrid,
              &key.cells[0][0]);
    return key;
}

bool NextPanelChanged(const NextPanelKey& key) {
    return !NextLayer.tried || !SameKey(key, NextLayerKey);
}

bool ScorePanelChanged(const ScoreView& view) {
    return !Table.layer.tried || Table.font != HudFont || !SameView(view, Table.view);
}

void DrawReadouts() {
    DrawText(nullptr, 10, 400, "FPS: " + std::to_string(FramesPerSecond), HudFont);
    DrawText(nullptr, 10, 420, "Fallspeed: " + std::to_string(Fallspeed), HudFont);
    DrawText(nullptr, 10, 440, "NextBlockSpeed: " + std::to_string(NextBlockSpeed), HudFont);
    // A player who pressed M by accident, and whose mute was kept, sees why
    // the game is silent.
    if (SoundMuted != 0) DrawText(nullptr, 10, 460, "Sound muted", HudFont);
}

}  // namespace

void PrepareDisplays() {
    // What a kept layer put lies on its panel's opaque pixels, which the next
    // drawing writes again where its own panel image is opaque too, unless
    // preview cells reached past them.
    if (NextLayer.kept && NextPanelChanged(CurrentNextPanelKey()) &&
        (NextLayer.drawnPastBase || !OpaqueCovers(NextLayer.base, NextBlockPanel)))
        MarkScreenArea(LayerArea(NextLayer));
    const ScoreView view = CurrentScoreView();
    if (Table.layer.kept && ScorePanelChanged(view) && !OpaqueCovers(Table.layer.base, view.panel))
        MarkScreenArea(LayerArea(Table.layer));
}

void DrawDisplays() {
    const NextPanelKey key = CurrentNextPanelKey();
    const bool nextChanged = NextPanelChanged(key);
    if (nextChanged) {
        NextLayerKey = key;
        KeepNextPanel();
    }
    if (!ShowKeptLayer(&NextLayer, nextChanged)) DrawNextPanelOn({nullptr, 0, 0});

    const ScoreView view = CurrentScoreView();
    const bool scoreChanged = ScorePanelChanged(view);
    if (scoreChanged) {
        KeepScorePanel(view);
    }
    if (!ShowKeptLayer(&Table.layer, scoreChanged)) DrawScorePanelOn({nullptr, 0, 0}, view);
    SpareTable.layer.onScreen = false;  // the table's place shows the other one
    DrawReadouts();
}

void DrawDisplaysAfresh() {
    DrawNextPanelOn({nullptr, 0, 0});
    DrawScorePanelOn({nullptr, 0, 0}, CurrentScoreView());
    DrawReadouts();
}

int32_t KeptDisplayLayers() {
    return int32_t(NextLayer.kept) + int32_t(Table.layer.kept);
}

void ForgetDisplayLayers() {
    for (PanelLayer* layer : {&NextLayer, &Table.layer, &SpareTable.layer}) ForgetLayer(layer);
    ForgetOpaqueCovers();
}
