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
#include "game/displays.h"

#include <algorithm>
#include <string>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/projection.h"
#include "game/score.h"
#include "gfx/image.h"
#include "gfx/platform.h"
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

// The block grid drawn back to front with the board's projection from the
// preview's own origin, at offset 0.
void DrawNextPanelOn(const Canvas& canvas) {
    PutImage(canvas.target, NextPanelX - canvas.left, NextPanelY - canvas.top, NextBlockPanel,
             PutMasked);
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

void DrawScorePanelOn(const Canvas& canvas, const ScoreView& view) {
    PutImage(canvas.target, ScorePanelX - canvas.left, ScorePanelY - canvas.top, view.panel,
             PutMasked);
    for (int32_t i = 0; i < view.rowCount; ++i) {
        const TableRow& row = view.rows[i];
        if (view.separator && i == PlayerStartEntry)
            DrawText(canvas.target, NameColumn - canvas.left, row.y - canvas.top, row.name,
                     HudFont);
        else
            DrawEntryOn(canvas, row);
    }
}

// A kept panel: the finished pixels where it is opaque, MaskColour elsewhere.
// Most of its rows hold one unbroken run of finished pixels, whose alpha
// bytes are already 0 as the masked copy would leave them; such a row is put
// with one plain copy of the run instead of a test per pixel.
constexpr int32_t MaxRunRows = 512;  // rows a layer keeps runs for; taller ones are put masked
struct PanelLayer {
    ImageBuffer* image = nullptr;  // the panel's size, 32-bit
    int32_t left = 0, top = 0;     // screen place of the image
    bool kept = false;             // image holds the drawing of the key below
    bool tried = false;            // the key below was tried, kept or not
    bool runsKnown = false;        // runStart and runEnd hold every row's run
    int16_t runStart[MaxRunRows] = {}, runEnd[MaxRunRows] = {};  // -1: the row is put masked
};

bool Written(uint32_t pixel) {
    return (pixel & 0x00FFFFFFu) != MaskColour;
}

// Each row's run of finished pixels: [runStart, runEnd), or -1 when the row's
// finished pixels are not one run with alpha 0.
void FindRuns(PanelLayer* layer) {
    const int32_t width = int32_t(layer->image->width), height = int32_t(layer->image->height);
    layer->runsKnown = height <= MaxRunRows && width <= INT16_MAX;
    if (!layer->runsKnown) return;
    for (int32_t row = 0; row < height; ++row) {
        const uint32_t* pixels = ImageRow32(layer->image, row);
        int32_t start = 0, end = width;
        while (start < width && !Written(pixels[start])) ++start;
        while (end > start && !Written(pixels[end - 1])) --end;
        bool run = true;
        for (int32_t k = start; k < end && run; ++k)
            run = Written(pixels[k]) && pixels[k] >> 24 == 0;
        layer->runStart[row] = int16_t(run ? start : -1);
        layer->runEnd[row] = int16_t(run ? end : -1);
    }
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

PanelLayer NextLayer, ScoreLayer;
NextPanelKey NextLayerKey;
ScoreView ScoreLayerView;
const ImageBuffer* ScoreLayerFont = nullptr;

// An image of the panel's size at (left, top), filled with the mask colour;
// false when the panel is not a 32-bit image or no image can be made.
bool PrepareLayer(PanelLayer* layer, const ImageBuffer* panel, int32_t left, int32_t top) {
    layer->kept = false;
    layer->tried = true;
    if (!panel || panel->bytesPerPixel != 4) return false;
    if (layer->image &&
        (layer->image->width != panel->width || layer->image->height != panel->height)) {
        DestroyImage(layer->image);
        layer->image = nullptr;
    }
    if (!layer->image)
        layer->image = CreateImage(int32_t(panel->width), int32_t(panel->height), OpaqueMask, 32);
    if (!layer->image) return false;
    layer->left = left;
    layer->top = top;
    for (uint32_t y = 0; y < layer->image->height; ++y)
        std::fill_n(ImageRow32(layer->image, int32_t(y)), layer->image->width, OpaqueMask);
    return true;
}

// Whether the panel is opaque under the whole rectangle [x, x + w) x [y, y + h)
// of the screen.
bool PanelOpaqueUnder(const PanelLayer& layer, const ImageBuffer* panel, int32_t x, int32_t y,
                      int32_t w, int32_t h) {
    const int32_t left = x - layer.left, top = y - layer.top;
    if (left < 0 || top < 0 || left + w > int32_t(panel->width) || top + h > int32_t(panel->height))
        return false;
    for (int32_t row = top; row < top + h; ++row) {
        const uint32_t* pixels = ImageRow32(panel, row) + left;
        for (int32_t k = 0; k < w; ++k)
            if ((pixels[k] & 0x00FFFFFFu) == MaskColour) return false;
    }
    return true;
}

// The layer's pixels the drawing wrote are all told apart from the mask colour
// by the masked copy: none of them has the mask colour's low 24 bits.
bool WrittenPixelsShow(const PanelLayer& layer, const ImageBuffer* panel) {
    for (uint32_t row = 0; row < panel->height; ++row) {
        const uint32_t* under = ImageRow32(panel, int32_t(row));
        const uint32_t* pixels = ImageRow32(layer.image, int32_t(row));
        for (uint32_t k = 0; k < panel->width; ++k)
            if ((under[k] & 0x00FFFFFFu) != MaskColour && (pixels[k] & 0x00FFFFFFu) == MaskColour)
                return false;
    }
    return true;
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
            const int32_t x = ProjectX(r, 0, rc, PreviewOrigin) - NextPanelX,
                          y = ProjectY(r, 0, rc, PreviewOrigin) - NextPanelY;
            if (x < 0 || y < 0 || x + int32_t(tile->width) > int32_t(NextBlockPanel->width) ||
                y + int32_t(tile->height) > int32_t(NextBlockPanel->height))
                return;
        }
    }
    DrawNextPanelOn({NextLayer.image, NextLayer.left, NextLayer.top});
    NextLayer.kept = true;
    FindRuns(&NextLayer);
}

// Keeps the score panel with its rows on it, when every text lies on opaque
// panel pixels and no finished pixel reads as the mask colour.
void KeepScorePanel(const ScoreView& view) {
    if (!PrepareLayer(&ScoreLayer, view.panel, ScorePanelX, ScorePanelY) || !HudFont) return;
    const int32_t glyphRows = int32_t(HudFont->height) - 1;
    for (int32_t i = 0; i < view.rowCount; ++i) {
        const TableRow& row = view.rows[i];
        const bool separator = view.separator && i == PlayerStartEntry;
        if (!PanelOpaqueUnder(ScoreLayer, view.panel, NameColumn, row.y,
                              TextWidth(row.name, HudFont), glyphRows))
            return;
        if (!separator &&
            !PanelOpaqueUnder(ScoreLayer, view.panel, ScoreColumn, row.y,
                              TextWidth(std::to_string(row.score), HudFont), glyphRows))
            return;
    }
    DrawScorePanelOn({ScoreLayer.image, ScoreLayer.left, ScoreLayer.top}, view);
    ScoreLayer.kept = WrittenPixelsShow(ScoreLayer, view.panel);
    if (ScoreLayer.kept) FindRuns(&ScoreLayer);
}

// The masked copy of the layer onto the screen: rows with a run as plain
// copies of it, the others pixel by pixel as the masked copy does them.
void PutLayer(const PanelLayer& layer) {
    const int32_t width = int32_t(layer.image->width), height = int32_t(layer.image->height);
    uint32_t* screen = ScreenPixels();
    if (!layer.runsKnown || !screen || layer.left < 0 || layer.top < 0 ||
        layer.left + width > ScreenWidth || layer.top + height > ScreenHeight) {
        PutImage(nullptr, layer.left, layer.top, layer.image, PutMasked);
        return;
    }
    MarkScreenArea({layer.left, layer.top, layer.left + width, layer.top + height});
    for (int32_t row = 0; row < height; ++row) {
        const uint32_t* from = ImageRow32(layer.image, row);
        uint32_t* into = screen + int64_t(layer.top + row) * ScreenWidth + layer.left;
        if (layer.runStart[row] >= 0) {
            std::copy(from + layer.runStart[row], from + layer.runEnd[row],
                      into + layer.runStart[row]);
            continue;
        }
        for (int32_t k = 0; k < width; ++k)
            if (Written(from[k])) into[k] = from[k] & 0x00FFFFFFu;
    }
}

void DrawReadouts() {
    DrawText(nullptr, 10, 400, "FPS: " + std::to_string(FramesPerSecond), HudFont);
    DrawText(nullptr, 10, 420, "Fallspeed: " + std::to_string(Fallspeed), HudFont);
    DrawText(nullptr, 10, 440, "NextBlockSpeed: " + std::to_string(NextBlockSpeed), HudFont);
}

}  // namespace

void DrawDisplays() {
    NextPanelKey key;
    key.panel = NextBlockPanel;
    for (int32_t code = 0; code < ColourCodes; ++code) key.tiles[code] = TileSprites[code].image;
    std::copy(&NextBlock.cells[0][0], &NextBlock.cells[0][0] + BlockGrid * BlockGrid,
              &key.cells[0][0]);
    if (!NextLayer.tried || !SameKey(key, NextLayerKey)) {
        NextLayerKey = key;
        KeepNextPanel();
    }
    if (NextLayer.kept)
        PutLayer(NextLayer);
    else
        DrawNextPanelOn({nullptr, 0, 0});

    const ScoreView view = CurrentScoreView();
    if (!ScoreLayer.tried || ScoreLayerFont != HudFont || !SameView(view, ScoreLayerView)) {
        ScoreLayerView = view;
        ScoreLayerFont = HudFont;
        KeepScorePanel(view);
    }
    if (ScoreLayer.kept)
        PutLayer(ScoreLayer);
    else
        DrawScorePanelOn({nullptr, 0, 0}, view);
    DrawReadouts();
}

void DrawDisplaysAfresh() {
    DrawNextPanelOn({nullptr, 0, 0});
    DrawScorePanelOn({nullptr, 0, 0}, CurrentScoreView());
    DrawReadouts();
}

int32_t KeptDisplayLayers() {
    return int32_t(NextLayer.kept) + int32_t(ScoreLayer.kept);
}

void ForgetDisplayLayers() {
    NextLayer.kept = NextLayer.tried = false;
    ScoreLayer.kept = ScoreLayer.tried = false;
}
