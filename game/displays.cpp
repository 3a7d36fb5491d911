// The next-block preview, the score table and the three read-outs, drawn
// over the scene without depth test.
//
// The two panels and what lies on them change only when a block enters (the
// preview) or the table changes or slides, yet every frame would draw them
// again. Each panel with its contents is kept as one layer, an image of the
// panel's size that holds the finished pixels where the panel is opaque and
// the mask colour elsewhere, and put on the screen with one masked copy
// while what it was drawn from stays the same. The masked copies of the
// panel and the preview cells write pixels whatever lies below, and a text
// blended onto an opaque panel pixel gives the same pixel whatever lies
// below, so the copy leaves exactly the pixels the drawing would. A layer
// whose texts would reach a transparent pixel of its panel, or whose finished
// pixel would equal the mask colour, is not kept; those frames draw afresh.
//
// A rebuild starts from what the layer already holds. The masked copy of a
// panel onto the mask colour, and each row's run of opaque pixels in it,
// depend on the panel image alone: they are made when a layer first shows
// that image (the table keeps a layer for each of its two panel images), and
// afterwards only the areas the last texts or cells were drawn into are put
// back. The tests that depend on what is drawn look at those areas alone. A
// text lies on opaque pixels only and keeps their alpha byte, so the rows'
// runs stay the panel's; a preview cell may cover transparent panel pixels,
// so the rows it reaches beyond the panel's run are scanned again.
#include "game/displays.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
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

// A kept panel: the finished pixels where it is opaque, MaskColour elsewhere.
// Most of its rows hold one unbroken run of finished pixels, whose alpha
// bytes are already 0 as the masked copy would leave them; such a row is put
// with one plain copy of the run instead of a test per pixel.
constexpr int32_t MaxRunRows = 512;  // rows a layer keeps runs for; taller ones are put masked
constexpr int32_t MaxDrawnAreas = BlockGrid * BlockGrid;  // one per preview cell
static_assert(2 * (ScoreEntryCount + 1) <= MaxDrawnAreas, "a name and a score per table row");
struct PanelLayer {
    ImageBuffer* image = nullptr;  // the panel's size, 32-bit
    int32_t left = 0, top = 0;     // screen place of the image
    bool kept = false;             // image holds the drawing of the key below
    bool tried = false;            // the key below was tried, kept or not
    // The panel whose masked copy onto MaskColour the image holds outside the
    // drawn areas; null when the image holds no panel yet.
    const ImageBuffer* base = nullptr;
    PixelArea drawn[MaxDrawnAreas] = {};  // image areas drawn over the base since it was put
    int32_t drawnCount = 0;
    // The screen shows this layer's last copy onto it, as far as the layer
    // knows (OverlayIntact says whether anything covered it since), and the
    // image differs from that copy only in the areas drawn then, now put
    // back (restored), and in those drawn since.
    bool onScreen = false;
    PixelArea restored[MaxDrawnAreas] = {};
    int32_t restoredCount = 0;
    bool drawnPastBase = false;  // some drawn area may reach past the base's opaque pixels
    bool runsKnown = false;      // the run arrays below hold every row's run
    // Each row's run of the base alone, found when the base was put.
    int16_t baseStart[MaxRunRows] = {}, baseEnd[MaxRunRows] = {};
    int16_t runStart[MaxRunRows] = {}, runEnd[MaxRunRows] = {};  // -1: the row is put masked
};

bool Written(uint32_t pixel) {
    return (pixel & 0x00FFFFFFu) != MaskColour;
}

// Row `row` of the layer's image as a run of finished pixels: [start, end),
// or -1 for both when its finished pixels are not one run with alpha 0. The
// ends are found from the outside in; the pixels between are counted, not
// tested one by one, so the count runs on vectors.
void FindRun(const PanelLayer& layer, int32_t row, int16_t* start, int16_t* end) {
    const int32_t width = int32_t(layer.image->width);
    const uint32_t* pixels = ImageRow32(layer.image, row);
    int32_t first = 0, last = width;
    while (first < width && !Written(pixels[first])) ++first;
    while (last > first && !Written(pixels[last - 1])) --last;
    int32_t finished = 0;  // pixels of [first, last) that are finished, with alpha 0
    for (int32_t k = first; k < last; ++k)
        finished += int32_t(pixels[k] <= 0x00FFFFFFu && pixels[k] != MaskColour);
    const bool run = finished == last - first;
    *start = int16_t(run ? first : -1);
    *end = int16_t(run ? last : -1);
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

// Puts the panel's masked copy onto MaskColour back into one area of the
// layer: its pixels with the alpha byte cleared, as the masked copy leaves
// the opaque ones; the transparent ones keep the mask colour's low 24 bits,
// all that the masked copies and the runs look at.
void RestoreArea(const PanelLayer& layer, PixelArea area) {
    for (int32_t row = area.top; row < area.bottom; ++row) {
        const uint32_t* from = ImageRow32(layer.base, row);
        uint32_t* into = ImageRow32(layer.image, row);
        for (int32_t k = area.left; k < area.right; ++k) into[k] = from[k] & 0x00FFFFFFu;
    }
}

// The layer at (left, top) holding the panel's masked copy onto MaskColour
// and nothing drawn over it, with the base's runs as the layer's; false when
// the panel is not a 32-bit image or no image can be made. The copy is made
// whole, and the base's runs found, only when the layer last held another
// panel image; else the areas drawn since are put back.
bool PrepareLayer(PanelLayer* layer, const ImageBuffer* panel, int32_t left, int32_t top) {
    layer->kept = false;
    layer->tried = true;
    if (!panel || panel->bytesPerPixel != 4) return false;
    if (layer->image &&
        (layer->image->width != panel->width || layer->image->height != panel->height)) {
        DestroyImage(layer->image);
        layer->image = nullptr;
        layer->base = nullptr;
    }
    if (!layer->image) {
        layer->image = CreateImage(int32_t(panel->width), int32_t(panel->height), OpaqueMask, 32);
        layer->onScreen = false;
    }
    if (!layer->image) return false;
    layer->left = left;
    layer->top = top;
    const int32_t width = int32_t(panel->width), height = int32_t(panel->height);
    if (layer->base != panel) {
        layer->base = panel;
        layer->onScreen = false;
        RestoreArea(*layer, {0, 0, width, height});
        layer->runsKnown = height <= MaxRunRows && width <= INT16_MAX;
        if (layer->runsKnown)
            for (int32_t y = 0; y < height; ++y)
                FindRun(*layer, y, &layer->baseStart[y], &layer->baseEnd[y]);
    } else {
        for (int32_t i = 0; i < layer->drawnCount; ++i) RestoreArea(*layer, layer->drawn[i]);
        // Restored twice over since the last copy: that copy is not all the
        // screen holds to go by.
        if (layer->restoredCount > 0) layer->onScreen = false;
        std::copy_n(layer->drawn, layer->drawnCount, layer->restored);
        layer->restoredCount = layer->drawnCount;
    }
    layer->drawnCount = 0;
    layer->drawnPastBase = false;
    if (layer->runsKnown) {
        std::copy_n(layer->baseStart, height, layer->runStart);
        std::copy_n(layer->baseEnd, height, layer->runEnd);
    }
    return true;
}

// The area of the layer's image a drawing at screen point (x, y) of size
// w x h covers, noted as drawn over the base; false when it does not lie
// wholly inside the image.
bool NoteDrawnArea(PanelLayer* layer, int32_t x, int32_t y, int32_t w, int32_t h, PixelArea* area) {
    *area = {x - layer->left, y - layer->top, x - layer->left + w, y - layer->top + h};
    if (area->left < 0 || area->top < 0 || area->right > int32_t(layer->image->width) ||
        area->bottom > int32_t(layer->image->height))
        return false;
    layer->drawn[layer->drawnCount++] = *area;
    return true;
}

// Whether the base is opaque under the whole area: rows with a run by their
// run, the others pixel by pixel.
bool BaseOpaqueUnder(const PanelLayer& layer, PixelArea area) {
    for (int32_t row = area.top; row < area.bottom; ++row) {
        if (layer.runsKnown && layer.baseStart[row] >= 0) {
            if (area.left < area.right &&
                (area.left < layer.baseStart[row] || area.right > layer.baseEnd[row]))
                return false;
            continue;
        }
        const uint32_t* pixels = ImageRow32(layer.base, row);
        for (int32_t k = area.left; k < area.right; ++k)
            if (!Written(pixels[k])) return false;
    }
    return true;
}

// None of the layer's pixels in the area has the mask colour's low 24 bits,
// so the masked copy tells each of them apart from the mask colour.
bool WrittenPixelsShow(const PanelLayer& layer, PixelArea area) {
    int32_t masked = 0;  // pixels that read as the mask colour, counted on vectors
    for (int32_t row = area.top; row < area.bottom; ++row) {
        const uint32_t* pixels = ImageRow32(layer.image, row);
        for (int32_t k = area.left; k < area.right; ++k)
            masked += int32_t((pixels[k] & 0x00FFFFFFu) == MaskColour);
    }
    return masked == 0;
}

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
    NextLayer.drawnPastBase = NextLayer.drawnCount > 0 && !NextLayer.runsKnown;
    if (!NextLayer.runsKnown) return;
    // A cell within its rows' runs writes only pixels the base already
    // finished; a row a cell reaches beyond is scanned again.
    for (int32_t i = 0; i < NextLayer.drawnCount; ++i) {
        const PixelArea& cell = NextLayer.drawn[i];
        for (int32_t row = cell.top; row < cell.bottom; ++row) {
            if (NextLayer.baseStart[row] >= 0 && cell.left >= NextLayer.baseStart[row] &&
                cell.right <= NextLayer.baseEnd[row])
                continue;
            FindRun(NextLayer, row, &NextLayer.runStart[row], &NextLayer.runEnd[row]);
            NextLayer.drawnPastBase = true;
        }
    }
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

// Whether the panel image to is opaque wherever from is, at the same size, so
// that a drawing on to writes every pixel a drawing on from did. The answer
// for the last few pairs is kept: panel images stay as loaded
// (ForgetDisplayLayers forgets it with the layers).
struct OpaqueCover {
    const ImageBuffer* from;
    const ImageBuffer* to;
    bool covers;
};
OpaqueCover OpaqueCovered[4] = {};
int32_t OpaqueCoveredNext = 0;

bool OpaqueCovers(const ImageBuffer* from, const ImageBuffer* to) {
    if (from == to) return true;
    if (!from || !to || from->bytesPerPixel != 4 || to->bytesPerPixel != 4 ||
        from->width != to->width || from->height != to->height)
        return false;
    for (const OpaqueCover& cover : OpaqueCovered)
        if (cover.from == from && cover.to == to) return cover.covers;
    bool covers = true;
    for (int32_t row = 0; row < int32_t(from->height) && covers; ++row) {
        const uint32_t *was = ImageRow32(from, row), *now = ImageRow32(to, row);
        for (uint32_t k = 0; k < from->width; ++k)
            if (Written(was[k]) && !Written(now[k])) covers = false;
    }
    OpaqueCovered[OpaqueCoveredNext] = {from, to, covers};
    OpaqueCoveredNext = (OpaqueCoveredNext + 1) % 4;
    return covers;
}

// Where the kept layer stands on the screen.
PixelArea LayerArea(const PanelLayer& layer) {
    return {layer.left, layer.top, layer.left + int32_t(layer.image->width),
            layer.top + int32_t(layer.image->height)};
}

// Copies one area of the layer (in its own pixels) onto the screen as the
// masked copy does, as an overlay: rows with a run as plain copies of their
// part of it, the others pixel by pixel.
void PutLayerArea(const PanelLayer& layer, uint32_t* screen, PixelArea area) {
    MarkOverlayArea({layer.left + area.left, layer.top + area.top, layer.left + area.right,
                     layer.top + area.bottom});
    for (int32_t row = area.top; row < area.bottom; ++row) {
        const uint32_t* from = ImageRow32(layer.image, row);
        uint32_t* into = screen + int64_t(layer.top + row) * ScreenWidth + layer.left;
        if (layer.runStart[row] >= 0) {
            const int32_t start = std::max<int32_t>(area.left, layer.runStart[row]);
            const int32_t end = std::min<int32_t>(area.right, layer.runEnd[row]);
            if (start < end) std::copy(from + start, from + end, into + start);
            continue;
        }
        for (int32_t k = area.left; k < area.right; ++k)
            if (Written(from[k])) into[k] = from[k] & 0x00FFFFFFu;
    }
}

// The masked copy of the layer onto the screen, as an overlay. Its finished
// pixels are the same whatever lies below, so while nothing is drawn or
// restored over it (intact: OverlayIntact of its area) it needs no copying,
// and when it was built again in place only the areas put back and drawn
// since its last copy are copied again.
void PutLayer(PanelLayer* layer, bool intact) {
    const int32_t width = int32_t(layer->image->width), height = int32_t(layer->image->height);
    uint32_t* screen = ScreenPixels();
    const bool again = layer->onScreen && intact;
    layer->onScreen = false;
    if (!layer->runsKnown || !screen || layer->left < 0 || layer->top < 0 ||
        layer->left + width > ScreenWidth || layer->top + height > ScreenHeight) {
        PutImage(nullptr, layer->left, layer->top, layer->image, PutMasked);
        layer->restoredCount = 0;
        return;
    }
    if (!again) {
        PutLayerArea(*layer, screen, {0, 0, width, height});
    } else {
        for (int32_t i = 0; i < layer->restoredCount; ++i)
            PutLayerArea(*layer, screen, layer->restored[i]);
        for (int32_t i = 0; i < layer->drawnCount; ++i)
            PutLayerArea(*layer, screen, layer->drawn[i]);
    }
    layer->restoredCount = 0;
    layer->onScreen = true;
}

// A panel on the screen: its kept layer, copied when it changed or something
// covered it, or else drawn afresh by drawAfresh.
template <typename DrawAfresh>
void ShowPanel(PanelLayer* layer, bool changed, DrawAfresh drawAfresh) {
    if (!layer->kept) {
        drawAfresh();
        layer->onScreen = false;
        return;
    }
    const bool intact = OverlayIntact(LayerArea(*layer));
    if (changed || !intact) PutLayer(layer, intact);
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
    ShowPanel(&NextLayer, nextChanged, [] { DrawNextPanelOn({nullptr, 0, 0}); });

    const ScoreView view = CurrentScoreView();
    const bool scoreChanged = ScorePanelChanged(view);
    if (scoreChanged) {
        KeepScorePanel(view);
    }
    ShowPanel(&Table.layer, scoreChanged, [&] { DrawScorePanelOn({nullptr, 0, 0}, view); });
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
    for (PanelLayer* layer : {&NextLayer, &Table.layer, &SpareTable.layer}) {
        layer->kept = layer->tried = layer->onScreen = false;
        layer->base = nullptr;  // the panel at that address may hold other pixels now
    }
    std::fill(std::begin(OpaqueCovered), std::end(OpaqueCovered), OpaqueCover{});
}
