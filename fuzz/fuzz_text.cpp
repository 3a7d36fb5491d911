// fuzz/fuzz_text.cpp — libFuzzer target for text drawing with image fonts.
//
// The input is three parts joined by the separator line: a header (font width
// 2 bytes, font height 1 byte, font depth 1 byte, x and y 2 bytes each, all
// little-endian), the text, and the font's pixels row by row. The text is drawn
// onto two small images, 32-bit and 16-bit, at positions near them, and onto
// the screen page at the given position (signed). Nothing may be written
// outside a target's rows (the sanitizers watch the blocks).
#include <cstdint>
#include <cstring>

#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "input_parts.h"

namespace {

constexpr int32_t DepthChoices[] = {32, 16, 8};

// The font image: each row takes the next bytes of the pixel part; rows past
// its end stay zero.
ImageBuffer* MakeFont(int32_t width, int32_t height, int32_t bits, std::string_view pixels) {
    ImageBuffer* font = CreateImage(width, height, 0, bits);
    if (!font) return nullptr;
    const size_t rowBytes = size_t(width) * font->bytesPerPixel;
    for (int32_t y = 0; y < height && !pixels.empty(); ++y) {
        const size_t n = std::min(rowBytes, pixels.size());
        std::memcpy(ImageRow(font, y), pixels.data(), n);
        pixels.remove_prefix(n);
    }
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzEngine();
    const std::vector<std::string_view> parts = SplitInput(data, size, 3);
    std::string_view header = parts[0];
    const int32_t width = int32_t(TakeNumber(header, 2) % 1024) + 1;
    const int32_t height = int32_t(TakeNumber(header, 1) % 40) + 1;
    const int32_t bits = DepthChoices[TakeNumber(header, 1) % 3];
    const int16_t x = int16_t(TakeNumber(header, 2)), y = int16_t(TakeNumber(header, 2));

    ImageBuffer* font = MakeFont(width, height, bits, parts[2]);
    if (!font) return 0;
    // The small targets' rows are exactly as long as their pixels (24 * 4 and
    // 24 * 2 bytes rounded to 16), so a write past a row's end lands in the
    // next row or past the block.
    ImageBuffer* small32 = CreateImage(24, 12, 0xFF000000u, 32);
    ImageBuffer* small16 = CreateImage(24, 12, 0, 16);
    const int32_t nearX = int32_t(int8_t(x)) % 40, nearY = int32_t(int8_t(y)) % 30;
    DrawText(small32, nearX, nearY, parts[1], font);
    DrawText(small16, nearX, nearY, parts[1], font);
    DrawText(nullptr, x, y, parts[1], font);
    DestroyImage(small32);
    DestroyImage(small16);
    DestroyImage(font);
    return 0;
}
