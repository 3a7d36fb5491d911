// Preparing depth data: the DepthBuffer's halves, recolouring, and the 16-bit
// maps from which a sprite frame's DepthImage is filled.
#include <algorithm>
#include <cstdint>

#include "sprite/depth.h"
#include "sprite/depth_surface.h"

namespace {

bool Is32(const ImageBuffer* image) {
    return image && image->bytesPerPixel == 4;
}
bool Is16(const ImageBuffer* image) {
    return image && image->bytesPerPixel == 2;
}

// Pixels of a 32-bit image in memory order, the row padding out to the pitch
// included.
uint32_t* AllPixels(ImageBuffer* image) {
    return ImageRow32(image, 0);
}
size_t AllPixelCount(const ImageBuffer* image) {
    return size_t(PixelStride(image)) * image->height;
}

// The marker test of the builders: magenta with alpha 0, compared whole.
constexpr uint32_t MarkerPixel = 0x00FF00FF;

enum class Half { Depth, Height };

template <Half Which>
void CopyIntoHalf(const ImageBuffer* map, ImageBuffer* depthImage) {
    if (!Is16(map) || !Is32(depthImage)) return;
    // Only the overlap: a map read from a bitmap may be larger or smaller.
    const uint32_t rows = std::min(map->height, depthImage->height);
    const uint32_t columns = std::min(map->width, depthImage->width);
    for (uint32_t y = 0; y < rows; ++y) {
        const auto* values = reinterpret_cast<const uint16_t*>(ImageRow(map, int(y)));
        uint32_t* pixels = ImageRow32(depthImage, int(y));
        for (uint32_t x = 0; x < columns; ++x) {
            if constexpr (Which == Half::Depth) {
                pixels[x] = (pixels[x] & 0xFFFF0000u) | values[x];
            } else {
                pixels[x] = (pixels[x] & 0x0000FFFFu) | (uint32_t(values[x]) << 16);
            }
        }
    }
}

}  // namespace

void RecolourImage(uint32_t colour, ImageBuffer* image, ImageBuffer* target) {
    if (!Is32(image)) return;
    if (!target) target = image;
    // The target must share the image's layout; a different one is left alone
    // rather than written past its end.
    if (!Is32(target) || target->pitch != image->pitch || target->height != image->height) return;
    const uint32_t* from = AllPixels(image);
    uint32_t* to = AllPixels(target);
    const size_t count = AllPixelCount(image);
    for (size_t i = 0; i < count; ++i) {
        if (from[i] != TransparentPixel) to[i] = colour;
    }
}

void ResetHeightHalf(ImageBuffer* image) {
    if (!image) image = DepthBuffer;
    if (!Is32(image)) return;
    uint32_t* pixels = AllPixels(image);
    const size_t count = AllPixelCount(image);
    const uint32_t level = uint32_t(HeightBias) << 16;
    for (size_t i = 0; i < count; ++i) pixels[i] = (pixels[i] & 0xFFFFu) | level;
}

void FillDepthRamp(int32_t start) {
    if (!Is32(DepthBuffer)) return;
    const int32_t rows = std::min(EngineHeight, int32_t(DepthBuffer->height));
    const int32_t stride = PixelStride(DepthBuffer);
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t* row = ImageRow32(DepthBuffer, r);
        // Kept to 16 bits so that a ramp past 65535 cannot spill into the height half.
        const uint32_t value = uint16_t(uint32_t(start) + uint32_t(r));
        for (int32_t x = 0; x < stride; ++x) row[x] = (row[x] & 0xFFFF0000u) | value;
    }
}

void CopyImageOnto(ImageBuffer* target, const ImageBuffer* source) {
    PutImage(target, 0, 0, source, PutOpaque);
}

void BuildAutoDepth(const ImageBuffer* frame, ImageBuffer* map, int32_t offset) {
    if (!Is32(frame) || !Is16(map)) return;
    const int32_t rows = int32_t(std::min(frame->height, map->height));
    const int32_t columns = int32_t(std::min(frame->width, map->width));
    for (int32_t r = 0; r < rows; ++r) {
        const uint32_t* pixels = ImageRow32(frame, r);
        uint16_t* values = ImageRow16(map, r);
        // Rows down to the offset lie at depth 0; each further row is one step nearer.
        const uint16_t value =
            offset == -1 ? 0 : uint16_t(std::max<int64_t>(int64_t(r) - offset, 0));
        for (int32_t c = 0; c < columns; ++c) {
            values[c] = pixels[c] == MarkerPixel ? DepthMarker : value;
        }
    }
}

void BuildAutoHeight(const ImageBuffer* frame, ImageBuffer* map, int32_t offset) {
    if (!Is32(frame) || !Is16(map)) return;
    const int32_t rows = int32_t(std::min(frame->height, map->height));
    const int32_t columns = int32_t(std::min(frame->width, map->width));
    for (int32_t r = rows - 1; r >= 0; --r) {
        const uint32_t* pixels = ImageRow32(frame, r);
        uint16_t* values = ImageRow16(map, r);
        // Unclamped: rows above the offset stand below the sprite's base (negative).
        const uint16_t value = uint16_t(int64_t(r) - offset);
        for (int32_t c = 0; c < columns; ++c) {
            values[c] = pixels[c] == MarkerPixel ? DepthMarker : value;
        }
    }
}

void CopyIntoDepthHalf(const ImageBuffer* map, ImageBuffer* depthImage) {
    CopyIntoHalf<Half::Depth>(map, depthImage);
}

void CopyIntoHeightHalf(const ImageBuffer* map, ImageBuffer* depthImage) {
    CopyIntoHalf<Half::Height>(map, depthImage);
}
