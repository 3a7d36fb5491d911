// Frame cost of RenderFrame on the game's own scenes, against the two
// whole-screen opaque copies that restore the static scene as a whole (the
// composed background onto the screen, the saved depth copy onto the
// DepthBuffer). RenderFrame itself copies the screen whole and, while the
// settled cells stay the same, only the parts of the DepthBuffer the frame
// before drew on.
//
// Each stored scene (replay/replay.h: the golden scenes and "busy", a late-game
// board with most cells settled, several blocks in the air and a burst of
// sparks) is replayed up to its last frame, all in this one process. Then
// RenderFrame is timed on that state over and over, and the two copies the same way; each runs
// Repetitions times and the median stands for it, as the machine may be
// shared. Prints per scene the medians in microseconds, wall clock and CPU
// time, and their ratio; the goal is a ratio of at most 2.5 for the busy scene.
//
//   bench_render_frame [benchmark flags] [SCENE...]   (default: every scene)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/render.h"
#include "gfx/platform.h"
#include "replay/replay.h"
#include "sprite/engine.h"

namespace {

constexpr int Repetitions = 9;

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
// and prints nothing itself.
class MedianReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const double scale = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const bool render = run.run_name.function_name == "RenderFrame";
            (render ? renderWall : copyWall) = run.GetAdjustedRealTime() * scale;
            (render ? renderCpu : copyCpu) = run.GetAdjustedCPUTime() * scale;
        }
    }
    double renderWall = 0, copyWall = 0, renderCpu = 0, copyCpu = 0;
};

// Replays the scene, times the two benchmarks on its last frame and prints
// one line of figures; false when the scene cannot be read or measured.
bool MeasureScene(const ReplayScene& scene) {
    Replay replay;
    std::string error;
    if (!LoadReplayScene(scene, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error)) {
        std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
        return false;
    }
    GameDataDirectory = ProgramDirectory() + "../data/";
    RunReplay(replay);
    for (benchmark::internal::Benchmark* bench :
         {benchmark::RegisterBenchmark("RenderFrame", RenderFrameBench),
          benchmark::RegisterBenchmark("TwoScreenCopies", TwoScreenCopiesBench)})
        bench->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
    MedianReporter figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    benchmark::ClearRegisteredBenchmarks();
    const bool measured = figures.copyWall > 0 && figures.copyCpu > 0;
    if (measured)
        std::printf("%-14s %9.1f %9.1f %6.2f   %9.1f %9.1f %6.2f\n", scene.name, figures.renderWall,
                    figures.copyWall, figures.renderWall / figures.copyWall, figures.renderCpu,
                    figures.copyCpu, figures.renderCpu / figures.copyCpu);
    std::fflush(stdout);
    return measured;
}

bool Wanted(const ReplayScene& scene, const std::vector<std::string>& names) {
    if (names.empty()) return true;
    for (const std::string& name : names)
        if (name == scene.name) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> names(argv + 1, argv + argc);
    std::printf("median microseconds per frame, %d repetitions; goal: busy ratio <= 2.5\n",
                Repetitions);
    std::printf("%-14s %9s %9s %6s   %9s %9s %6s\n", "scene", "render", "copies", "ratio",
                "cpu:rend", "cpu:copy", "ratio");
    std::fflush(stdout);
    int failures = 0;
    for (const ReplayScene& scene : ReplayScenes) {
        if (!Wanted(scene, names)) continue;
        if (!MeasureScene(scene)) {
            std::fprintf(stderr, "bench_render_frame: scene %s failed\n", scene.name);
            ++failures;
        }
    }
    benchmark::Shutdown();
    CloseScreen();
    return failures == 0 ? 0 : 1;
}
