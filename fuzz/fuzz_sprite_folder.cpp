// fuzz/fuzz_sprite_folder.cpp — libFuzzer target for loading a whole sprite
// folder and drawing every frame.
//
// The input is six parts joined by the separator line, written as the files
// a.spr, sheet.png, height.bmp, depth.bmp, shadow.png and b.spr of a scratch
// folder (an empty .spr part writes no file). LoadSprites registers the
// folder; then every frame of every sprite is fetched by name and drawn with
// the engine's draws, stamps, overlays and shadow casts, at places across the
// screen and over its edges, and with arguments at the int32 limits.
#include <cstdint>
#include <cstring>
#include <limits>

#include "gfx/platform/platform.h"
#include "input_parts.h"
#include "sprite/depth.h"
#include "sprite/registry.h"

namespace {

constexpr const char* FileNames[] = {"a.spr",     "sheet.png",  "height.bmp",
                                     "depth.bmp", "shadow.png", "b.spr"};

void WriteFolder(const std::vector<std::string_view>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string name = FileNames[i];
        if (name.ends_with(".spr") && parts[i].empty()) {
            std::error_code error;
            std::filesystem::remove(ScratchDirectory() + name, error);
        } else {
            WriteScratchFile(name, parts[i]);
        }
    }
}

// Draws frame m of the named sprite in every way the game does, at a place
// that walks across the screen and past its edges as m grows.
void DrawFrame(const std::string& name, int32_t m) {
    SpriteFrame frame;
    GetSpriteFrame(&frame, name, m);
    if (!frame.image) return;
    const int32_t x = (m % SheetCells) * 27 - 24, y = (m / SheetCells) * 21 - 16;
    const int32_t depth = m * 48 - 64, height = m - 300;
    StampSprite(x, y, frame.image, frame.depthImage, depth, height);
    DrawSprite(x + 5, y + 3, frame.image, frame.depthImage, depth + 1, height);
    DrawSpriteOverlay(x - 7, y + 9, frame.image, frame.depthImage, depth);
    if (frame.shadowImage) {
        CastShadow(x, y - 40, depth, height, frame.shadowImage);
        CastShadow(-x, 479 - y, depth, -height, frame.shadowImage);
    }
    // Arguments at the int32 limits: whatever they draw, no sum may overflow.
    const int32_t extreme =
        m % 2 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    DrawSprite(x, y, frame.image, frame.depthImage, depth, extreme);
    StampSprite(extreme, extreme, frame.image, frame.depthImage, extreme, extreme);
    if (frame.shadowImage) CastShadow(x, extreme, extreme, extreme, frame.shadowImage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzEngine();
    WriteFolder(SplitInput(data, size, std::size(FileNames)));
    // A fresh scene every run, so that one input always runs the same way.
    std::memset(ScreenPixels(), 0, size_t(ScreenPitch) * ScreenHeight);
    std::memset(ImagePixels(DepthBuffer), 0, size_t(DepthBuffer->pitch) * DepthBuffer->height);

    const int32_t count = LoadSprites(ScratchDirectory());
    FUZZ_EXPECT(count <= int32_t(SpriteRegistry.size()));
    LockScreen();
    for (const SpriteSet& sprite : SpriteRegistry) {
        for (int32_t m = 0; m < MaxFrames; ++m) DrawFrame(sprite.name, m);
    }
    UnlockScreen(-1, -1);
    FreeSprites();
    return 0;
}
