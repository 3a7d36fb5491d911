// fuzz/fuzz_bmp.cpp — libFuzzer target for BMP index loading.
//
// The input is the file. The target is an 8-bit image of the size the file
// claims (each side clamped to 1..256), as the sprite engine creates it,
// filled with 255; a second, smaller target checks the clipping. Nothing may
// be written outside a target's rows (the sanitizers watch the block).
#include <cstdint>
#include <cstring>

#include "gfx/bmp.h"

namespace {

uint32_t ClaimedSide(const uint8_t* data, size_t size, size_t offset) {
    if (size < offset + 4) return 1;
    const int32_t value =
        int32_t(uint32_t(data[offset]) | (uint32_t(data[offset + 1]) << 8) |
                (uint32_t(data[offset + 2]) << 16) | (uint32_t(data[offset + 3]) << 24));
    return value < 1 ? 1 : value > 256 ? 256 : uint32_t(value);
}

void LoadInto(const uint8_t* data, size_t size, uint32_t width, uint32_t height) {
    // The exact pitch (no slack) lets the sanitizer catch a write past a row.
    ImageBuffer* target = AllocateImageBlock(width, height, 1, width);
    if (!target) return;
    std::memset(ImagePixels(target), 0xFF, size_t(width) * height);
    LoadBmpFromMemory(data, size, target);
    DestroyImage(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t width = ClaimedSide(data, size, 18), height = ClaimedSide(data, size, 22);
    LoadInto(data, size, width, height);
    LoadInto(data, size, (width + 1) / 2, (height + 1) / 2);
    return 0;
}
