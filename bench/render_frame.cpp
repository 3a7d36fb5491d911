// Frame cost of RenderFrame on a fixed busy scene, against the two
// whole-screen opaque copies every frame starts with.
//
// The scene: half the playfield settled, three blocks in the air (the oldest
// under control, so its halo and outline are drawn), 1000 live sparks and
// all displays. Prints render_frame_us, two_screen_copies_us and their ratio;
// the goal is a ratio of at most 4.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/particles.h"
#include "game/program.h"
#include "game/render.h"
#include "gfx/platform.h"
#include "sprite/engine.h"

namespace {

FallingBlock MakeBlock(int32_t shape, int32_t colour, int32_t x, int32_t y, double height) {
    FallingBlock block{};
    block.x = x;
    block.y = y;
    block.height = height;
    for (int32_t r = 0; r < BlockGrid; ++r)
        for (int32_t c = 0; c < BlockGrid; ++c)
            block.cells[r][c] = ShapeTable[shape][r][c] ? colour : 0;
    return block;
}

void BuildBusyScene() {
    GameDataDirectory = ProgramDirectory() + "../data/";
    InitProgram();
    NewGame();
    // Half the playfield settled: the rows b = 0..9 and half of row 10, in
    // all five colours, with no full line of one colour.
    for (int32_t b = 0; b <= 10; ++b)
        for (int32_t a = 0; a <= 20; ++a)
            if (b < 10 || a % 2 == 0) BoardCell(a, b) = CellCode(1 + (a + 2 * b) % 5);
    FallingBlocks = {MakeBlock(0, 2, 3, 8, -40.0), MakeBlock(2, 4, 9, 12, -120.0),
                     MakeBlock(4, 5, 13, 3, -200.0)};
    CurrentBlockIndex = 0;
    // 1000 live sparks spread over the board; nothing ages them here.
    for (int32_t i = 0; i < 1000; ++i) {
        Particle& spark = Particles[i];
        spark.x = 80 + (i * 37) % 460;
        spark.y = -double(i % 40);
        spark.z = 220 + (i * 53) % 220;
        spark.life = 3.0;
        spark.colour = int32_t(CellColours[1 + i % 5]);
        spark.speed = 5.0;
        spark.rise = -15.0;
        spark.angle = (i * 7) % 360;
    }
}

void RenderFrameBench(benchmark::State& state) {
    for (auto _ : state) RenderFrame();
}

void TwoScreenCopiesBench(benchmark::State& state) {
    for (auto _ : state) {
        LockScreen();
        PutImage(DepthBuffer, 0, 0, DepthBackground, PutOpaque);
        PutImage(nullptr, 0, 0, BackgroundImage, PutOpaque);
        UnlockScreen(-1, -1);
    }
}

// Keeps the median time per iteration of each benchmark, in microseconds,
// beside the usual console table. The machine may be shared, so each
// benchmark runs five times and the median stands for it.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const double scale = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            double* figure =
                run.run_name.function_name == "RenderFrame" ? &renderMicros : &copyMicros;
            *figure = run.GetAdjustedRealTime() * scale;
            (run.run_name.function_name == "RenderFrame" ? renderCpuMicros : copyCpuMicros) =
                run.GetAdjustedCPUTime() * scale;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double renderMicros = 0, copyMicros = 0;
    double renderCpuMicros = 0, copyCpuMicros = 0;
};

}  // namespace

BENCHMARK(RenderFrameBench)
    ->Name("RenderFrame")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(TwoScreenCopiesBench)
    ->Name("TwoScreenCopies")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BuildBusyScene();
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.renderMicros > 0 && reporter.copyMicros > 0) {
        std::printf("render_frame_us %.1f\n", reporter.renderMicros);
        std::printf("two_screen_copies_us %.1f\n", reporter.copyMicros);
        std::printf("ratio %.2f (goal <= 4)\n", reporter.renderMicros / reporter.copyMicros);
        if (reporter.copyCpuMicros > 0)
            std::printf("cpu: render_frame_us %.1f two_screen_copies_us %.1f ratio %.2f\n",
                        reporter.renderCpuMicros, reporter.copyCpuMicros,
                        reporter.renderCpuMicros / reporter.copyCpuMicros);
    }
    CloseScreen();
    benchmark::Shutdown();
    return 0;
}
