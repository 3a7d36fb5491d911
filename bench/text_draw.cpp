// bench/text_draw.cpp — time of DrawText with the game's own font.
//
// Draws the longest line the game writes every frame ("NextBlockSpeed: "
// and a number), the frame's three read-outs together and a score-table row
// onto the screen while the program holds the screen lock, as the on-screen
// displays do, and the caption onto a panel image. Prints nanoseconds per
// call (per frame for the read-outs) and glyph pixels blended per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "gfx/text.h"
#include "png/png.h"
#include "sprite/engine.h"

namespace {

const std::string DataDir = std::string(ISOBLOCKS_SOURCE_DIR) + "/data/";

ImageBuffer* Font() {
    static ImageBuffer* font = [] {
        InitDepthEngine(ScreenWidth, ScreenHeight);
        return LoadPngImage(DataDir + "fonts/chemrea_15.png");
    }();
    return font;
}

// Sum of the glyph widths of a text times the glyph rows: the pixels blended.
int64_t BlendedPixels(const ImageBuffer* font, const char* text) {
    const uint8_t* header = ImagePixels(font);
    int64_t width = 0;
    for (const char* c = text; *c; ++c) {
        const int code = uint8_t(*c);
        if (code >= header[1] && code <= header[2]) width += header[3 + code - header[1]];
    }
    return width * (int64_t(font->height) - 1);
}

void DrawOnScreen(benchmark::State& state, const char* text) {
    ImageBuffer* font = Font();
    if (!font) {
        state.SkipWithError("font not found under data/fonts/");
        return;
    }
    LockScreen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawText(nullptr, 10, 440, text, font));
    }
    UnlockScreenUnchanged();
    state.SetItemsProcessed(state.iterations() * BlendedPixels(font, text));
}

void BM_HudLine(benchmark::State& state) {
    DrawOnScreen(state, "NextBlockSpeed: 12345");
}

// The three lines DrawReadouts (game/displays.cpp) writes every frame, where it writes them.
void BM_FrameReadouts(benchmark::State& state) {
    ImageBuffer* font = Font();
    if (!font) {
        state.SkipWithError("font not found under data/fonts/");
        return;
    }
    const char* const lines[] = {"FPS: 60", "Fallspeed: 19", "NextBlockSpeed: 3"};
    LockScreen();
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            benchmark::DoNotOptimize(DrawText(nullptr, 10, 400 + 20 * k, lines[k], font));
        }
    }
    UnlockScreenUnchanged();
    int64_t pixels = 0;
    for (const char* line : lines) pixels += BlendedPixels(font, line);
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_ScoreRow(benchmark::State& state) {
    DrawOnScreen(state, "Name1");
}

void BM_PanelCaption(benchmark::State& state) {
    ImageBuffer* font = Font();
    ImageBuffer* panel = font ? LoadPngImage(DataDir + "sprites/nextblock.png") : nullptr;
    if (!panel) {
        state.SkipWithError("font or panel not found under data/");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawText(panel, 20, 1, "Next block", font));
    }
    state.SetItemsProcessed(state.iterations() * BlendedPixels(font, "Next block"));
    DestroyImage(panel);
}

BENCHMARK(BM_HudLine);
BENCHMARK(BM_FrameReadouts);
BENCHMARK(BM_ScoreRow);
BENCHMARK(BM_PanelCaption);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseScreen();
    return 0;
}
