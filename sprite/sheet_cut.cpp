// Cutting an image sheet into a sprite's frames, DepthImages and shadows.
#include <algorithm>
#include <cmath>

#include "gfx/platform/platform.h"
#include "png/png.h"
#include "sprite/bitmaps.h"
#include "sprite/depth.h"
#include "sprite/registry.h"

namespace {

// Last row or column index of a sheet side: side / (cell + 1) - 1, rounded
// half to even after the subtraction (so 1.5 gives 2 and 2.5 gives 2), so a
// sheet reads the same with or without a closing separator line; kept within
// the 25 cells a sheet has room for.
int32_t LastCellIndex(uint32_t side, int32_t cell) {
    const double last = std::nearbyint(double(side) / (double(cell) + 1.0) - 1.0);
    return int32_t(std::min(last, double(SheetCells - 1)));
}

// True when every pixel of the cell is the drawing key 0xFFFF00FF.
bool CellIsEmpty(const ImageBuffer* cell) {
    for (uint32_t y = 0; y < cell->height; ++y) {
        const uint32_t* row = ImageRow32(cell, int(y));
        for (uint32_t x = 0; x < cell->width; ++x) {
            if (row[x] != OpaqueMask) return false;
        }
    }
    return true;
}

// The 16-bit map for one half of frame M, or null when its source gives none.
ImageBuffer* HalfMap(const SpriteSet& sprite, int32_t index, int32_t m, int32_t source,
                     const std::string& imageName, bool heightHalf) {
    switch (source) {
        case SourceAuto: {
            ImageBuffer* map = CreateImage(sprite.frameWidth, sprite.frameHeight, 0, 16);
            if (!map) return nullptr;
            if (heightHalf) {
                BuildAutoHeight(sprite.frames[m], map, sprite.autoOffset);
            } else {
                BuildAutoDepth(sprite.frames[m], map, sprite.autoOffset);
            }
            return map;
        }
        case SourceSingleImage:
            return LoadDepthBitmap(imageName);
        case SourceImageSheet:
            return CutDepthBitmap(imageName, index, m);
        default:
            return nullptr;
    }
}

// Fills frame M of the sprite from the cell buffer: picture, DepthImage, shadow.
void MakeFrame(int32_t index, int32_t m, const ImageBuffer* cell) {
    SpriteSet& sprite = SpriteRegistry[size_t(index)];
    ImageBuffer* frame = CreateImage(sprite.frameWidth, sprite.frameHeight, 0, 0);
    ImageBuffer* depthImage = CreateImage(sprite.frameWidth, sprite.frameHeight, std::nullopt, 0);
    if (!frame || !depthImage) {
        DestroyImage(frame);
        DestroyImage(depthImage);
        return;
    }
    PutImage(frame, 0, 0, cell, PutOpaque);
    sprite.frames[m] = frame;
    sprite.depthImages[m] = depthImage;

    if (ImageBuffer* map =
            HalfMap(sprite, index, m, sprite.heightSource, sprite.heightImageName, true)) {
        CopyIntoHeightHalf(map, depthImage);
        DestroyImage(map);
    }
    if (ImageBuffer* map =
            HalfMap(sprite, index, m, sprite.depthSource, sprite.depthImageName, false)) {
        CopyIntoDepthHalf(map, depthImage);
        DestroyImage(map);
    }

    ImageBuffer* shadow = nullptr;
    if (sprite.shadowSource == SourceSingleImage) {
        // A separate copy for every frame; a refused name names no file.
        if (!sprite.shadowImageName.empty()) {
            shadow = LoadPngImage(SpriteDirectory + sprite.shadowImageName + ".png");
        }
    } else if (sprite.shadowSource == SourceImageSheet) {
        shadow = CutShadowImage(sprite.shadowImageName, index, m);
    } else {
        sprite.hasShadow = 0;
    }
    if (shadow) {
        sprite.shadowImages[m] = shadow;
        sprite.shadowWidth = int32_t(shadow->width);
        sprite.shadowHeight = int32_t(shadow->height);
    }
}

}  // namespace

void CutSpriteSheet(int32_t index, ImageBuffer* sheet) {
    if (index < 0 || size_t(index) >= SpriteRegistry.size() || !sheet ||
        sheet->bytesPerPixel != 4) {
        return;
    }
    const SpriteSet& sprite = SpriteRegistry[size_t(index)];
    const int32_t w = sprite.frameWidth, h = sprite.frameHeight;
    if (w < 1 || h < 1) {
        PrintLine("Error: frame size " + std::to_string(w) + " x " + std::to_string(h) +
                  " of sprite " + sprite.name + " cannot be cut");
        return;
    }
    const int32_t lastRow = LastCellIndex(sheet->height, h);
    const int32_t lastColumn = LastCellIndex(sheet->width, w);
    if (lastRow < 0 || lastColumn < 0) return;

    ImageBuffer* cell = CreateImage(w, h, 0, 0);
    if (!cell) return;
    for (int32_t r = 0; r <= lastRow; ++r) {
        for (int32_t c = 0; c <= lastColumn; ++c) {
            // A cell reaching past the sheet's edge (a remainder of half a cell
            // or more) is not a frame: copying it would fail and leave the
            // previous cell's pixels in the buffer.
            const int64_t x0 = int64_t(c) * (int64_t(w) + 1), y0 = int64_t(r) * (int64_t(h) + 1);
            if (x0 + w > sheet->width || y0 + h > sheet->height) continue;
            if (GrabImage(sheet, int32_t(x0), int32_t(y0), int32_t(x0 + w - 1), int32_t(y0 + h - 1),
                          cell) != 0) {
                continue;
            }
            if (CellIsEmpty(cell)) continue;
            MakeFrame(index, r * SheetCells + c, cell);
        }
    }
    DestroyImage(cell);
}
