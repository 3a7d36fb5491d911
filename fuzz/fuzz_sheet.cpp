// fuzz/fuzz_sheet.cpp — libFuzzer target for cutting a sheet into frames with
// the depth-bitmap and shadow-sheet readers, at arbitrary sheet and frame sizes.
//
// The input is five parts joined by the separator line:
//   0  header, little-endian: frame width and height (1 signed byte each),
//      sheet width and height (2 bytes each, 1..320), sources (1 byte: bits
//      0-1 height, 2-3 depth, 4-5 shadow), auto offset (1 signed byte), shadow
//      sheet width and height (2 bytes each, 1..128);
//   1  the sheet's pixels, 32-bit, repeated to fill the sheet;
//   2  the height bitmap file h.bmp;  3  the depth bitmap file d.bmp;
//   4  the shadow sheet's pixels, repeated, written as the PNG file s.png.
// Every frame cut must have the frame size, and so must its DepthImage and a
// shadow cut from the sheet.
#include <cstdint>
#include <cstring>

#include "input_parts.h"
#include "png/png.h"
#include "png/png_write.h"
#include "sprite/bitmaps.h"
#include "sprite/registry.h"

namespace {

// Bytes of `source` repeated to fill `count` bytes; zeros when it is empty.
PngBytes Repeated(std::string_view source, size_t count) {
    PngBytes out(count, 0);
    if (source.empty()) return out;
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(source[i % source.size()]);
    return out;
}

// A new 32-bit sheet whose pixel bytes repeat the part.
ImageBuffer* MakeSheet(int32_t width, int32_t height, std::string_view pixels) {
    ImageBuffer* sheet = CreateImage(width, height, 0, 32);
    if (!sheet) return nullptr;
    const PngBytes bytes = Repeated(pixels, size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(ImageRow(sheet, y), bytes.data() + size_t(y) * width * 4, size_t(width) * 4);
    }
    return sheet;
}

// An 8-bit RGBA PNG of the given size whose samples repeat the part.
std::string ShadowPng(int32_t width, int32_t height, std::string_view pixels) {
    const size_t rowBytes = size_t(width) * 4;
    const PngBytes samples = Repeated(pixels, rowBytes * size_t(height));
    PngBytes scanlines;
    scanlines.reserve((rowBytes + 1) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        scanlines.push_back(0);
        scanlines.insert(scanlines.end(), samples.begin() + ptrdiff_t(y * rowBytes),
                         samples.begin() + ptrdiff_t((y + 1) * rowBytes));
    }
    // The fastest compression: the file is written anew for every input.
    const PngBytes file =
        PngFileBytes({ChunkBytes("IHDR", IhdrData(uint32_t(width), uint32_t(height), 8, 6)),
                      ChunkBytes("IDAT", DeflateBytes(scanlines, 1)), ChunkBytes("IEND", {})});
    return std::string(file.begin(), file.end());
}

int32_t ShadowSourceOf(uint32_t bits) {
    return bits == 0 ? SourceNone : bits == 1 ? SourceSingleImage : SourceImageSheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzEngine();
    const std::vector<std::string_view> parts = SplitInput(data, size, 5);
    std::string_view header = parts[0];
    SpriteSet sprite;
    sprite.name = "FUZZ";
    sprite.frameWidth = int8_t(TakeNumber(header, 1));
    sprite.frameHeight = int8_t(TakeNumber(header, 1));
    const int32_t sheetWidth = int32_t(TakeNumber(header, 2) % 320) + 1;
    const int32_t sheetHeight = int32_t(TakeNumber(header, 2) % 320) + 1;
    const uint32_t sources = TakeNumber(header, 1);
    sprite.autoOffset = int8_t(TakeNumber(header, 1));
    const int32_t shadowWidth = int32_t(TakeNumber(header, 2) % 128) + 1;
    const int32_t shadowHeight = int32_t(TakeNumber(header, 2) % 128) + 1;
    sprite.heightSource = int32_t(sources & 3);
    sprite.depthSource = int32_t((sources >> 2) & 3);
    sprite.shadowSource = ShadowSourceOf((sources >> 4) & 3);
    sprite.heightImageName = "h";
    sprite.depthImageName = "d";
    sprite.shadowImageName = "s";

    SpriteDirectory = ScratchDirectory();
    WriteScratchFile("h.bmp", parts[2]);
    WriteScratchFile("d.bmp", parts[3]);
    WriteScratchFile("s.png", ShadowPng(shadowWidth, shadowHeight, parts[4]));

    ImageBuffer* sheet = MakeSheet(sheetWidth, sheetHeight, parts[1]);
    if (!sheet) return 0;
    SpriteRegistry.assign(1, sprite);
    CutSpriteSheet(0, sheet);
    DestroyImage(sheet);

    const SpriteSet& cut = SpriteRegistry[0];
    for (int32_t m = 0; m < MaxFrames; ++m) {
        const ImageBuffer* frame = cut.frames[m];
        FUZZ_EXPECT(!frame == !cut.depthImages[m]);
        if (!frame) {
            FUZZ_EXPECT(!cut.shadowImages[m]);
            continue;
        }
        FUZZ_EXPECT(int32_t(frame->width) == cut.frameWidth &&
                    int32_t(frame->height) == cut.frameHeight);
        FUZZ_EXPECT(cut.depthImages[m]->width == frame->width &&
                    cut.depthImages[m]->height == frame->height);
        if (cut.shadowSource == SourceImageSheet && cut.shadowImages[m]) {
            FUZZ_EXPECT(cut.shadowImages[m]->width == frame->width &&
                        cut.shadowImages[m]->height == frame->height);
        }
    }
    FreeSprites();
    return 0;
}
