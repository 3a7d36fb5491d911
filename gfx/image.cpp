// Creating and releasing images, and reading single pixels.
#include "gfx/image.h"

#include <cstdlib>
#include <cstring>

#include "gfx/image_target.h"
#include "gfx/platform/platform.h"

namespace {

// Largest image block the system will allocate. The biggest image the game
// makes is a 640 x 480 copy of the screen (1.2 MB); the limit keeps a file that
// claims an enormous size from asking for gigabytes.
constexpr uint64_t ImageBlockLimit = uint64_t(1) << 30;

uint32_t RoundUp16(uint32_t bytes) {
    return (bytes + 15u) & ~15u;
}

}  // namespace

ImageBuffer* AllocateImageBlock(uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                                uint32_t pitch) {
    if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4) return nullptr;
    if (uint64_t(pitch) < uint64_t(width) * bytesPerPixel) return nullptr;
    // Both factors are below 2^32, so the product fits in 64 bits.
    const uint64_t pixelBytes = uint64_t(height) * pitch;
    if (pixelBytes > ImageBlockLimit) return nullptr;
    auto* image =
        static_cast<ImageBuffer*>(std::calloc(1, sizeof(ImageBuffer) + size_t(pixelBytes)));
    if (!image) return nullptr;
    image->type = ImageType;
    image->bytesPerPixel = bytesPerPixel;
    image->width = width;
    image->height = height;
    image->pitch = pitch;
    return image;
}

ImageBuffer* CreateImage(int32_t width, int32_t height, std::optional<uint32_t> fill,
                         int32_t bitsPerPixel) {
    if (width <= 0 || height <= 0 || !ScreenIsOpen()) return nullptr;
    if (bitsPerPixel == 0) bitsPerPixel = 32;
    // Wide enough that no depth argument overflows on its way to bytes.
    const int64_t bytesPerPixel = (int64_t(bitsPerPixel) + 7) / 8;
    if (bitsPerPixel < 0 || (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4)) {
        return nullptr;
    }
    const uint64_t rowBytes = uint64_t(width) * uint64_t(bytesPerPixel);
    if (rowBytes > ImageBlockLimit) return nullptr;
    const uint32_t pitch = RoundUp16(uint32_t(rowBytes));
    ImageBuffer* image =
        AllocateImageBlock(uint32_t(width), uint32_t(height), uint32_t(bytesPerPixel), pitch);
    if (!image) return nullptr;

    // Every row is filled up to its pitch, padding included.
    uint8_t* pixels = ImagePixels(image);
    const size_t total = size_t(pitch) * size_t(height);
    if (bytesPerPixel == 4) {
        const uint32_t value = fill.value_or(DefaultFill32);
        auto* words = reinterpret_cast<uint32_t*>(pixels);
        for (size_t i = 0; i < total / 4; ++i) words[i] = value;
    } else if (bytesPerPixel == 2) {
        uint16_t value = uint16_t(DefaultFill16);
        if (fill) {
            const uint32_t c = *fill;
            value = uint16_t(((c & 0xF80000) >> 8) | ((c & 0xFC00) >> 5) | ((c & 0xF8) >> 3));
        }
        auto* halves = reinterpret_cast<uint16_t*>(pixels);
        for (size_t i = 0; i < total / 2; ++i) halves[i] = value;
    } else {
        std::memset(pixels, int(fill.value_or(DefaultFill8) & 0xFF), total);
    }
    return image;
}

void DestroyImage(ImageBuffer* image) {
    std::free(image);
}

uint32_t ReadPixel(DrawTarget source, int32_t x, int32_t y) {
    ScopedTarget surface(source);
    if (!surface.valid) return OutsidePixel;
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return OutsidePixel;
    const uint8_t* p =
        surface.pixels + size_t(y) * surface.pitch + size_t(x) * surface.bytesPerPixel;
    switch (surface.bytesPerPixel) {
        case 1:
            return p[0];
        case 2: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}
