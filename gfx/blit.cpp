// Rectangle copies between images and the screen: GrabImage and PutImage.
// The blend of PutBlended, whose rule text drawing shares, is BlendPixels
// (gfx/blend_sse2.cpp or gfx/blend_plain.cpp, chosen by the build).
#include <algorithm>
#include <cstring>

#include "gfx/image.h"
#include "gfx/image_target.h"

namespace {

// Copies pixel rectangles row by row: GrabImage from a target into an image whose header it
// rewrites, PutImage from an image onto a target. Both reach the target through a ScopedTarget,
// which for the screen holds the lock until they return. PutImage clips once before its loop, so
// the row helpers get counts that already fit and check no bounds.
uint32_t RoundUp16(uint32_t bytes) {
    return (bytes + 15u) & ~15u;
}

// Written as a select that always stores, so the compiler turns it into
// vector compares and blends.
void PutRowMasked32(uint32_t* dest, const uint32_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        // The alpha byte goes before the compare, so the key matches whatever its alpha:
        // 0xFFFF00FF is skipped, while 0xFF102030 is stored as 0x00102030.
        const uint32_t colour = source[i] & 0x00FFFFFF;
        dest[i] = colour != MaskColour ? colour : dest[i];
    }
}

void PutRowMasked16(uint16_t* dest, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        if (source[i] != MaskColour16) dest[i] = source[i];
    }
}

// Here the transparent value is palette index 0, not a key colour.
void PutRowMasked8(uint8_t* dest, const uint8_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        if (source[i] != 0) dest[i] = source[i];
    }
}

}  // namespace

ImageStatus GrabImage(DrawTarget source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      ImageBuffer* dest) {
    if (!dest) return ImageNoDestination;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    ScopedTarget from(source);
    if (!from.valid) return ImageNoScreen;
    // With the corners sorted, these four tests cover the whole rectangle. They come before the
    // first write to dest, so a failure leaves its old header intact.
    if (x1 < 0 || y1 < 0 || x2 >= from.width || y2 >= from.height) return ImageOutsideSource;

    const uint32_t width = uint32_t(x2 - x1 + 1);
    const uint32_t height = uint32_t(y2 - y1 + 1);
    const uint32_t rowBytes = width * uint32_t(from.bytesPerPixel);
    dest->type = ImageType;
    dest->bytesPerPixel = uint32_t(from.bytesPerPixel);
    dest->width = width;
    dest->height = height;
    // Five 32-bit pixels make 20 bytes and a pitch of 32; the copy below leaves the 12 padding
    // bytes as they were.
    dest->pitch = RoundUp16(rowBytes);
    const uint8_t* row = from.pixels + size_t(y1) * from.pitch + size_t(x1) * from.bytesPerPixel;
    for (uint32_t y = 0; y < height; ++y, row += from.pitch) {
        std::memcpy(ImageRow(dest, int(y)), row, rowBytes);
    }
    return ImageOk;
}

ImageStatus PutImage(DrawTarget target, int32_t x, int32_t y, const ImageBuffer* source,
                     PutMode mode) {
    if (!source) return ImageNoSource;
    ScopedTarget to(target);
    if (!to.valid) return ImageNoScreen;
    // Equal depths let one bpp serve both the source and target offsets below.
    if (int32_t(source->bytesPerPixel) != to.bytesPerPixel) return ImageDepthMismatch;
    if (mode == PutBlended && to.bytesPerPixel != 4) return ImageNot32Bit;

    // Source size as 64-bit so that a huge width cannot wrap the clipping sums.
    const int64_t w = source->width;
    const int64_t h = source->height;
    if (w == 0 || h == 0) return ImageOk;
    if (x >= to.width || y >= to.height || x + w <= 0 || y + h <= 0) return ImageOk;

    // Columns cut off at the left. With x = -3 and w = 10, skipCols is 3, left is 0 and count is
    // 7; with x = 636 on a 640-pixel target, count is 4. Widening before the negation keeps the
    // lowest int32_t from overflowing.
    const int64_t skipCols = x < 0 ? -int64_t(x) : 0;
    const int64_t skipRows = y < 0 ? -int64_t(y) : 0;
    const int64_t left = x + skipCols;
    const int64_t top = y + skipRows;
    const int count = int(std::min<int64_t>(w - skipCols, to.width - left));
    const int rows = int(std::min<int64_t>(h - skipRows, to.height - top));
    const int bpp = to.bytesPerPixel;

    const uint8_t* from = ImageRow(source, int(skipRows)) + skipCols * bpp;
    uint8_t* into = to.pixels + size_t(top) * to.pitch + size_t(left) * bpp;
    for (int row = 0; row < rows; ++row, from += source->pitch, into += to.pitch) {
        switch (mode) {
            case PutOpaque:
                std::memcpy(into, from, size_t(count) * bpp);
                break;
            case PutMasked:
                if (bpp == 4) {
                    PutRowMasked32(reinterpret_cast<uint32_t*>(into),
                                   reinterpret_cast<const uint32_t*>(from), count);
                } else if (bpp == 2) {
                    PutRowMasked16(reinterpret_cast<uint16_t*>(into),
                                   reinterpret_cast<const uint16_t*>(from), count);
                } else {
                    PutRowMasked8(into, from, count);
                }
                break;
            case PutBlended:
                BlendPixels(reinterpret_cast<uint32_t*>(into),
                            reinterpret_cast<const uint32_t*>(from), count);
                break;
        }
    }
    // The right and bottom edges are one past the last pixel drawn. The area is passed on when the
    // scope ends, and only for a screen target.
    to.MarkWritten({int32_t(left), int32_t(top), int32_t(left + count), int32_t(top + rows)});
    return ImageOk;
}
