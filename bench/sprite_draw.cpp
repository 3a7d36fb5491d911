// bench/sprite_draw.cpp — the sprite engine's per-pixel hot path.
//
// DrawSprite per visible sprite pixel, beside two plain opaque copies of the
// same rectangle in the same run (PutImage with PutOpaque, and raw row
// memcpy); CastShadow per scanned row, the shared column walk in each build
// beside a pixel-by-pixel walk, for a 24 x 12 shadow cast 0 and 200 rows above
// the surface it falls on; CastShadows per cast of a game cell's 24 x 23
// shadow with a summary of the DepthBuffer, in each build; PlotPixel per plot.
// After the runs a summary prints the ratios. All drawing goes to the
// headless screen under the screen lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "gfx/processor.h"
#include "sprite/depth.h"
#include "sprite/depth_summary.h"
#include "sprite/engine.h"

namespace {

constexpr uint32_t Key = 0xFFFF00FF;

struct Sprite {
    ImageBuffer* image = nullptr;
    ImageBuffer* depth = nullptr;
    ImageBuffer* opaque = nullptr;  // same size, no transparent pixel: the plain copy's source
    int visible = 0;                // pixels that are not the key
};

// A w x h sprite; with `diamond`, the corners outside an isometric block
// outline are transparent, as the game's block frames are.
Sprite MakeSprite(int w, int h, bool diamond) {
    Sprite s;
    s.image = CreateImage(w, h, 0, 0);
    s.depth = CreateImage(w, h, 0, 0);
    s.opaque = CreateImage(w, h, 0xFF336699, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = std::abs(x + 0.5 - w / 2.0) / (w / 2.0);
            const double dy = std::abs(y + 0.5 - h / 2.0) / (h / 2.0);
            const bool clear = diamond && dx + dy > 1.4;
            ImageRow32(s.image, y)[x] = clear ? Key : 0xFF000000u + uint32_t(x * 8 + y);
            ImageRow32(s.depth, y)[x] = (uint32_t(y / 2) << 16) | uint32_t(y / 2);
            s.visible += !clear;
        }
    }
    return s;
}

// Positions spread over the screen, as a frame's blocks are, each with room
// for a whole 64 x 64 sprite so that no copy is clipped.
std::vector<std::pair<int, int>> Positions() {
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < 64; ++i) at.push_back({(i * 97) % 576, (i * 53) % 416});
    return at;
}

void ResetScene() {
    FillDepthRamp(5);
    ResetHeightHalf(nullptr);
}

Sprite& SpriteFor(int64_t kind) {
    static Sprite block = MakeSprite(24, 24, true);
    static Sprite tile = MakeSprite(64, 64, false);
    return kind == 0 ? block : tile;
}

const char* SpriteLabel(int64_t kind) {
    return kind == 0 ? "24x24 block" : "64x64 opaque";
}

void PerPixel(benchmark::State& state, int pixelsPerCall) {
    // Seconds (CPU time) per pixel: the table shows it with its prefix (ps, ns).
    state.counters["time_per_pixel"] =
        benchmark::Counter(double(pixelsPerCall), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

const char* BuildLabel(int64_t build) {
    static const char* const names[] = {"scalar", "sse2", "avx2"};
    return names[build];
}

// range(0): sprite kind; range(1): row-loop build (VectorBuild, gfx/processor.h).
void BM_DrawSprite(benchmark::State& state) {
    Sprite& s = SpriteFor(state.range(0));
    if (!SelectVectorBuild(VectorBuild(state.range(1)))) {
        state.SkipWithError("this program or processor lacks the build");
        return;
    }
    state.SetLabel(std::string(SpriteLabel(state.range(0))) + ", " + BuildLabel(state.range(1)));
    ResetScene();
    const auto at = Positions();
    size_t i = 0;
    for (auto _ : state) {
        const auto [x, y] = at[i++ & 63];
        // Equal depths pass, so every visible pixel is drawn every time.
        DrawSprite(x, y, s.image, s.depth, 400, 0);
    }
    PerPixel(state, s.visible);
}

void BM_OpaqueCopyPutImage(benchmark::State& state) {
    Sprite& s = SpriteFor(state.range(0));
    state.SetLabel(SpriteLabel(state.range(0)));
    const auto at = Positions();
    size_t i = 0;
    for (auto _ : state) {
        const auto [x, y] = at[i++ & 63];
        PutImage(nullptr, x, y, s.opaque, PutOpaque);
    }
    // Per pixel of the same count DrawSprite draws, so the two figures compare.
    PerPixel(state, s.visible);
}

void BM_OpaqueCopyMemcpy(benchmark::State& state) {
    Sprite& s = SpriteFor(state.range(0));
    state.SetLabel(SpriteLabel(state.range(0)));
    const auto at = Positions();
    size_t i = 0;
    uint32_t* screen = ScreenPixels();
    const int w = int(s.opaque->width), h = int(s.opaque->height);
    for (auto _ : state) {
        const auto [x, y] = at[i++ & 63];
        for (int r = 0; r < h; ++r) {
            std::memcpy(screen + (y + r) * ScreenWidth + x, ImageRow32(s.opaque, r), size_t(w) * 4);
        }
        benchmark::ClobberMemory();
    }
    PerPixel(state, s.visible);
}

// The shadow walk one pixel at a time, for comparison.
void CastShadowPerPixel(int x, int y, int depth, int height, const ImageBuffer* shadow) {
    const int16_t level = int16_t(height + HeightBias);
    uint32_t* screen = ScreenPixels();
    for (int i = 0; i < int(shadow->height); ++i) {
        for (int j = 0; j < int(shadow->width); ++j) {
            const int cx = x + j;
            if (cx < 0 || cx >= EngineWidth || ImageRow32(shadow, i)[j] == Key) continue;
            int r = y + i;
            if (r >= EngineHeight) continue;
            r = std::max(r, 0);
            bool darkened = false;
            for (; r < EngineHeight; ++r) {
                const uint32_t b = ImageRow32(DepthBuffer, r)[cx];
                if (uint16_t(b) == uint16_t(depth + i)) {
                    if (int16_t(b >> 16) >= level) {
                        uint32_t& p = screen[r * ScreenWidth + cx];
                        p = (p >> 1) & 0x7F7F7F;
                        darkened = true;
                    }
                } else if (darkened) {
                    break;
                }
            }
        }
    }
}

// A 24 x 12 shadow whose row i falls on screen row y + above + i: the depth
// ramp puts depth 5 + r on row r, and the shadow looks for depth + i there.
// range(0): rows above; range(1), for the shared walk: its build (VectorBuild, gfx/processor.h).
template <bool Shared>
void CastShadowBench(benchmark::State& state) {
    static ImageBuffer* shadow = CreateImage(24, 12, 0xFF000000, 0);
    const int above = int(state.range(0));
    const int x = 300, y = 100;
    const int depth = 5 + y + above;
    if constexpr (Shared) {
        if (!SelectVectorBuild(VectorBuild(state.range(1)))) {
            state.SkipWithError("this program or processor lacks the build");
            return;
        }
        state.SetLabel(BuildLabel(state.range(1)));
    }
    ResetScene();
    for (auto _ : state) {
        if constexpr (Shared) {
            CastShadow(x, y, depth, -1, shadow);
        } else {
            CastShadowPerPixel(x, y, depth, -1, shadow);
        }
    }
    // Rows one walk down a column scans: from the shadow's top to one past
    // the last darkened row, in each of the 24 columns.
    const int rows = 24 * (above + 12 + 1);
    state.counters["time_per_scanned_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CastShadow(benchmark::State& state) {
    CastShadowBench<true>(state);
}
void BM_CastShadowPerPixelWalk(benchmark::State& state) {
    CastShadowBench<false>(state);
}

// The shadow of a game cell (24 x 23, transparent outside an isometric block
// outline, as the game's are) cast by CastShadows with a summary of the depth
// ramp, range(0) rows above the surface it falls on; range(1): the build.
void BM_CastShadowsSummarised(benchmark::State& state) {
    static ImageBuffer* shadow = [] {
        ImageBuffer* image = CreateImage(24, 23, 0xFF000000, 0);
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 24; ++x) {
                const double dx = std::abs(x + 0.5 - 12.0) / 12.0;
                const double dy = std::abs(y + 0.5 - 11.5) / 11.5;
                if (dx + dy > 1.4) ImageRow32(image, y)[x] = Key;
            }
        }
        return image;
    }();
    static DepthSummary summary;  // too large for the stack
    if (!SelectVectorBuild(VectorBuild(state.range(1)))) {
        state.SkipWithError("this program or processor lacks the build");
        return;
    }
    state.SetLabel(BuildLabel(state.range(1)));
    const int above = int(state.range(0));
    const int x = 300, y = 100;
    ResetScene();
    SummariseDepthBuffer(&summary);
    const ShadowCaster caster = {x, y, 5 + y + above, -1, shadow};
    for (auto _ : state) CastShadows(&caster, 1, &summary, nullptr);
    state.counters["time_per_cast"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlotPixel(benchmark::State& state) {
    ResetScene();
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> at(1024);
    for (auto& p : at) p = {int(random() % 700) - 30, int(random() % 520) - 20};
    size_t i = 0;
    for (auto _ : state) {
        const auto [x, y] = at[i++ & 1023];
        PlotPixel(x, y, 300, 0xFFFFFFFF);
    }
    PerPixel(state, 1);
}

BENCHMARK(BM_DrawSprite)->ArgsProduct({{0, 1}, {0, 1, 2}});
BENCHMARK(BM_OpaqueCopyPutImage)->Arg(0)->Arg(1);
BENCHMARK(BM_OpaqueCopyMemcpy)->Arg(0)->Arg(1);
BENCHMARK(BM_CastShadow)->ArgsProduct({{0, 200}, {0, 1, 2}});
BENCHMARK(BM_CastShadowPerPixelWalk)->Arg(0)->Arg(200);
BENCHMARK(BM_CastShadowsSummarised)->ArgsProduct({{0, 200}, {0, 1, 2}});
BENCHMARK(BM_PlotPixel);

// Keeps each run's per-unit figure for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> figures;  // run name -> ns per unit

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            for (const char* counter :
                 {"time_per_pixel", "time_per_scanned_row", "time_per_cast"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end())
                    figures[run.run_name.str()] = found->second.value * 1e9;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    InitDepthEngine(640, 480);
    LockScreen();
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    UnlockScreen(-1, -1);
    SelectVectorBuild(VectorBuild::Avx2) || SelectVectorBuild(VectorBuild::Sse2);

    auto figure = [&](const char* name, int a, int b = -1) {
        char key[96];
        if (b < 0) {
            std::snprintf(key, sizeof key, "%s/%d", name, a);
        } else {
            std::snprintf(key, sizeof key, "%s/%d/%d", name, a, b);
        }
        const auto found = reporter.figures.find(key);
        return found == reporter.figures.end() ? 0.0 : found->second;
    };
    std::printf("\nSummary (ns per unit, from CPU time)\n");
    for (const int kind : {0, 1}) {
        const double put = figure("BM_OpaqueCopyPutImage", kind);
        const double raw = figure("BM_OpaqueCopyMemcpy", kind);
        std::printf("  %s: PutOpaque copy %.3f ns/pixel, memcpy rows %.3f ns/pixel\n",
                    SpriteLabel(kind), put, raw);
        for (const int kernel : {0, 1, 2}) {
            const double draw = figure("BM_DrawSprite", kind, kernel);
            if (draw > 0 && put > 0 && raw > 0) {
                std::printf(
                    "    DrawSprite %-6s %.3f ns/visible pixel = %.2f x PutOpaque, %.2f x memcpy\n",
                    BuildLabel(kernel), draw, draw / put, draw / raw);
            }
        }
    }
    for (const int above : {0, 200}) {
        const double naive = figure("BM_CastShadowPerPixelWalk", above);
        for (const int kernel : {0, 1, 2}) {
            const double shared = figure("BM_CastShadow", above, kernel);
            if (shared > 0 && naive > 0) {
                std::printf(
                    "  CastShadow 24x12, %3d rows above: %.3f ns/scanned row (shared walk, %s), "
                    "%.3f (per-pixel walk), %.1fx\n",
                    above, shared, BuildLabel(kernel), naive, naive / shared);
            }
        }
    }
    for (const int above : {0, 200}) {
        for (const int kernel : {0, 1, 2}) {
            const double cast = figure("BM_CastShadowsSummarised", above, kernel);
            if (cast > 0) {
                std::printf(
                    "  CastShadows 24x23 with a summary, %3d rows above: %.0f ns/cast (%s)\n",
                    above, cast, BuildLabel(kernel));
            }
        }
    }
    const auto plot = reporter.figures.find("BM_PlotPixel");
    if (plot != reporter.figures.end()) std::printf("  PlotPixel %.3f ns/plot\n", plot->second);
    benchmark::Shutdown();
    CloseScreen();
    return 0;
}
