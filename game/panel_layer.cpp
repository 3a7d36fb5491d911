// game/panel_layer.cpp — kept panel layers (game/panel_layer.h says why their
// copies leave the pixels the drawing would).
#include "game/panel_layer.h"

#include <algorithm>
#include <iterator>

#include "gfx/platform/platform.h"

namespace {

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

// The last few answers of OpaqueCovers: panel images stay as loaded.
struct OpaqueCover {
    const ImageBuffer* from;
    const ImageBuffer* to;
    bool covers;
};
OpaqueCover OpaqueCovered[4] = {};
int32_t OpaqueCoveredNext = 0;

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

}  // namespace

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

bool NoteDrawnArea(PanelLayer* layer, int32_t x, int32_t y, int32_t w, int32_t h, PixelArea* area) {
    *area = {x - layer->left, y - layer->top, x - layer->left + w, y - layer->top + h};
    if (area->left < 0 || area->top < 0 || area->right > int32_t(layer->image->width) ||
        area->bottom > int32_t(layer->image->height))
        return false;
    layer->drawn[layer->drawnCount++] = *area;
    return true;
}

bool BaseOpaqueUnder(const PanelLayer& layer, PixelArea area) {
    // Rows with a run by their run, the others pixel by pixel.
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

bool WrittenPixelsShow(const PanelLayer& layer, PixelArea area) {
    int32_t masked = 0;  // pixels that read as the mask colour, counted on vectors
    for (int32_t row = area.top; row < area.bottom; ++row) {
        const uint32_t* pixels = ImageRow32(layer.image, row);
        for (int32_t k = area.left; k < area.right; ++k)
            masked += int32_t((pixels[k] & 0x00FFFFFFu) == MaskColour);
    }
    return masked == 0;
}

void RescanRowsDrawnPastBase(PanelLayer* layer) {
    layer->drawnPastBase = layer->drawnCount > 0 && !layer->runsKnown;
    if (!layer->runsKnown) return;
    // An area within its rows' runs writes only pixels the base already
    // finished; a row an area reaches beyond is scanned again.
    for (int32_t i = 0; i < layer->drawnCount; ++i) {
        const PixelArea& area = layer->drawn[i];
        for (int32_t row = area.top; row < area.bottom; ++row) {
            if (layer->baseStart[row] >= 0 && area.left >= layer->baseStart[row] &&
                area.right <= layer->baseEnd[row])
                continue;
            FindRun(*layer, row, &layer->runStart[row], &layer->runEnd[row]);
            layer->drawnPastBase = true;
        }
    }
}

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

void ForgetOpaqueCovers() {
    std::fill(std::begin(OpaqueCovered), std::end(OpaqueCovered), OpaqueCover{});
}

PixelArea LayerArea(const PanelLayer& layer) {
    return {layer.left, layer.top, layer.left + int32_t(layer.image->width),
            layer.top + int32_t(layer.image->height)};
}

bool ShowKeptLayer(PanelLayer* layer, bool changed) {
    if (!layer->kept) {
        layer->onScreen = false;
        return false;
    }
    const bool intact = OverlayIntact(LayerArea(*layer));
    if (changed || !intact) PutLayer(layer, intact);
    return true;
}

void ForgetLayer(PanelLayer* layer) {
    layer->kept = layer->tried = layer->onScreen = false;
    layer->base = nullptr;  // the panel at that address may hold other pixels now
}
