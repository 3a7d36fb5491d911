// gfx/image.h — in-memory images and the copies between them.
//
// An ImageBuffer is one heap block: a 32-byte header followed by `height`
// rows of `pitch` bytes. Pixel x of row y starts at byte
// 32 + y * pitch + x * bytesPerPixel. 32-bit pixels are 0xAARRGGBB words
// stored little-endian; 16-bit pixels are plain number maps; 8-bit pixels are
// palette indices. Every user walks rows by the header's pitch and never
// recomputes it: images made here round the pitch up to 16 bytes, the PNG
// decoder to 32.
//
// A DrawTarget is an ImageBuffer pointer where null means the screen
// (the ScreenPage of gfx/platform/platform.h, 640 x 480, pitch 2560).
//
// Failure rule: creation returns null; operations return an ImageStatus, 0
// for success and a named reason for failure. Operations that touch the screen hold the
// screen lock for their duration, taking it themselves when the program does
// not hold it.
//
// Depends on: gfx/platform/platform.h (screen page, lock, changed rows).
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/pixel_area.h"

struct ImageBuffer {
    uint32_t type;           // always ImageType (7)
    uint32_t bytesPerPixel;  // 1, 2 or 4
    uint32_t width;          // pixels per row
    uint32_t height;         // rows
    uint32_t pitch;          // bytes from the start of one row to the next
    uint32_t reserved[3];    // zero in every buffer the system makes; never read
    // followed by height * pitch bytes of pixels, row 0 at the top
};
static_assert(sizeof(ImageBuffer) == 32, "the image header is exactly 32 bytes");

using DrawTarget = ImageBuffer*;  // null draws on the screen

constexpr uint32_t ImageType = 7;
constexpr uint32_t MaskColour =
    0xFF00FF;  // transparent colour of colour-keyed copies (low 24 bits)
constexpr uint32_t MaskColour16 = 0xF81F;    // the same in 5-6-5
constexpr uint32_t OpaqueMask = 0xFFFF00FF;  // MaskColour with full alpha: the sprite engine's key
constexpr uint32_t DefaultFill32 = 0xFFFF00FF;
constexpr uint32_t DefaultFill16 = 0xF81F;
constexpr uint32_t DefaultFill8 = 0;
constexpr uint32_t OutsidePixel =
    0xFFFFFFFF;  // ReadPixel's answer for a position outside the source

// Why an image operation failed; 0 is success, as callers test it.
enum ImageStatus : int {
    ImageOk = 0,
    ImageNoScreen,       // no screen is open: every operation needs one
    ImageNoSource,       // PutImage: a null source image
    ImageNoDestination,  // GrabImage: a null destination image
    ImageDepthMismatch,  // source and target differ in bytes per pixel
    ImageNot32Bit,       // PutBlended onto a target that is not 32-bit
    ImageOutsideSource,  // GrabImage: the rectangle does not lie wholly inside the source
};

enum PutMode {
    PutOpaque,   // target pixel becomes the source pixel, all bytes
    PutMasked,   // source pixels equal to MaskColour are skipped; others lose their alpha byte
    PutBlended,  // 32-bit only: each colour byte moves toward the source by alpha / 256
};

// Pixel memory of an image: the byte right after the header.
inline uint8_t* ImagePixels(ImageBuffer* image) {
    return reinterpret_cast<uint8_t*>(image + 1);
}
inline const uint8_t* ImagePixels(const ImageBuffer* image) {
    return reinterpret_cast<const uint8_t*>(image + 1);
}
// Start of row y (no bounds check).
inline uint8_t* ImageRow(ImageBuffer* image, int y) {
    return ImagePixels(image) + size_t(y) * image->pitch;
}
inline const uint8_t* ImageRow(const ImageBuffer* image, int y) {
    return ImagePixels(image) + size_t(y) * image->pitch;
}
inline uint32_t* ImageRow32(ImageBuffer* image, int y) {
    return reinterpret_cast<uint32_t*>(ImageRow(image, y));
}
inline const uint32_t* ImageRow32(const ImageBuffer* image, int y) {
    return reinterpret_cast<const uint32_t*>(ImageRow(image, y));
}
inline uint16_t* ImageRow16(ImageBuffer* image, int y) {
    return reinterpret_cast<uint16_t*>(ImageRow(image, y));
}
// Pixels from one row of a 32-bit image to the next, as its pitch gives them.
inline int32_t PixelStride(const ImageBuffer* image) {
    return int32_t(image->pitch / 4);
}

// Allocates one zero-filled block for an image of the given size and pitch and
// writes its header. Null when the size overflows or memory runs out. Shared by
// CreateImage and the PNG decoder so both release with DestroyImage.
ImageBuffer* AllocateImageBlock(uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                                uint32_t pitch);

// New image filled with `fill` (32-bit: stored as is; 16-bit: 0x00RRGGBB turned
// into 5-6-5; 8-bit: the low byte), or with the default fill of its depth when
// no fill is given. bitsPerPixel 0 means the screen's depth (32). Null for a
// non-positive size, a depth other than 8, 16 or 32, no open screen, or no memory.
ImageBuffer* CreateImage(int32_t width, int32_t height, std::optional<uint32_t> fill,
                         int32_t bitsPerPixel);

// Releases an image made by CreateImage or the PNG decoder; null is ignored.
void DestroyImage(ImageBuffer* image);

// Copies the inclusive rectangle between two corners (either order) of source
// into dest and rewrites dest's header (pitch rounded up to 16 bytes). Fails and
// changes nothing unless the rectangle lies wholly inside the source. dest must
// be a block large enough for the result.
ImageStatus GrabImage(DrawTarget source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      ImageBuffer* dest);

// Draws the whole source with its top-left pixel at (x, y), clipped to the
// target. Fails for a null source or a depth mismatch; a put clipped away
// entirely succeeds and draws nothing.
ImageStatus PutImage(DrawTarget target, int32_t x, int32_t y, const ImageBuffer* source,
                     PutMode mode);

// The stored pixel value (8- and 16-bit zero-extended), or OutsidePixel.
uint32_t ReadPixel(DrawTarget source, int32_t x, int32_t y);

// Blends `count` 32-bit source pixels onto dest by each source pixel's alpha:
// channel = D + floor((S - D) * A / 256). Used by PutBlended; text drawing
// blends by the same rule a glyph at a time (gfx/blend_kernels.h).
void BlendPixels(uint32_t* dest, const uint32_t* source, int count);
