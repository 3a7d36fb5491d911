// game/panel_layer.h — kept layers: a panel and what is drawn on it, kept as
// one image and put on the screen with one masked copy while what it was
// drawn from stays the same (internal to game/; game/displays.cpp keeps the
// next-block panel and the score table in them).
//
// Why the copy leaves the pixels the drawing would. A layer is an image of
// the panel's size that holds the finished pixels where the panel is opaque
// and the mask colour elsewhere. The masked copies of the panel and of what
// is drawn on it (the preview's cells) write pixels whatever lies below, and
// a text blended onto an opaque panel pixel gives the same pixel whatever lies
// below, so the layer's masked copy leaves exactly the pixels the drawing
// would. The caller keeps a layer only where that holds: a layer whose texts
// would reach a transparent pixel of its panel (BaseOpaqueUnder), or whose
// finished pixel would equal the mask colour (WrittenPixelsShow), is not
// kept, and those frames draw afresh.
//
// A rebuild starts from what the layer already holds. The masked copy of a
// panel onto the mask colour, and each row's run of opaque pixels in it,
// depend on the panel image alone: they are made when a layer first shows
// that image (PrepareLayer), and afterwards only the areas the last texts or
// cells were drawn into are put back. The tests that depend on what is drawn
// look at those areas alone. A text lies on opaque pixels only and keeps
// their alpha byte, so the rows' runs stay the panel's; a preview cell may
// cover transparent panel pixels, so the rows it reaches beyond the panel's
// run are scanned again (RescanRowsDrawnPastBase).
//
// A layer knows its panel image by its address and takes it to stay as
// loaded; ForgetLayer and ForgetOpaqueCovers forget what was kept.
//
// Depends on: game/board.h, game/score.h (the most areas a panel draws),
// gfx/image.h, gfx/platform/platform.h (the overlay copies).
#pragma once

#include <cstdint>

#include "game/board.h"
#include "game/score.h"
#include "gfx/image.h"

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
    bool kept = false;             // image holds the drawing of the caller's key (what it shows)
    bool tried = false;            // the caller's key was tried, kept or not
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

// Makes the layer, at screen point (left, top), hold the panel's masked copy
// onto MaskColour and nothing drawn over it, with the base's runs as the
// layer's; not kept until the caller says so. False when the panel is not a
// 32-bit image or no image can be made. The copy is made whole, and the
// base's runs found, only when the layer last held another panel image; else
// the areas drawn since are put back.
bool PrepareLayer(PanelLayer* layer, const ImageBuffer* panel, int32_t left, int32_t top);

// Notes the area of the layer's image that a drawing at screen point (x, y)
// of size w x h covers as drawn over the base; false when it does not lie
// wholly inside the image.
bool NoteDrawnArea(PanelLayer* layer, int32_t x, int32_t y, int32_t w, int32_t h, PixelArea* area);

// Whether the base is opaque under the whole area (in the image's pixels).
bool BaseOpaqueUnder(const PanelLayer& layer, PixelArea area);

// Whether none of the layer's pixels in the area has the mask colour's low
// 24 bits, so the masked copy tells each of them apart from the mask colour.
bool WrittenPixelsShow(const PanelLayer& layer, PixelArea area);

// After masked copies into the drawn areas, which may cover pixels where the
// base is transparent: the rows an area reaches beyond the base's run are
// scanned again, and drawnPastBase says whether any did.
void RescanRowsDrawnPastBase(PanelLayer* layer);

// Whether the panel image to is opaque wherever from is, at the same size, so
// that a drawing on to writes every pixel a drawing on from did. The answer
// for the last few pairs is kept (ForgetOpaqueCovers forgets them).
bool OpaqueCovers(const ImageBuffer* from, const ImageBuffer* to);
void ForgetOpaqueCovers();

// Where the layer stands on the screen.
PixelArea LayerArea(const PanelLayer& layer);

// A kept layer on the screen, as an overlay: copied when it changed or
// something was drawn or restored over it since its last copy (OverlayIntact,
// gfx/platform/platform.h), only in the areas put back and drawn since when it
// was rebuilt in place. False, copying nothing, when the layer is not kept:
// the caller then draws the panel afresh.
bool ShowKeptLayer(PanelLayer* layer, bool changed);

// Forgets what the layer holds: the next PrepareLayer starts it afresh.
void ForgetLayer(PanelLayer* layer);
