// bench/display_panels.cpp — time of the on-screen displays with the game's
// own art, while their kept layers stay and while one is rebuilt each call.
//
// Each case calls DrawDisplays onto the screen under the screen lock, as
// RenderFrame does. PanelsKept changes nothing, so both panels are copied
// from their layers: the floor the other cases stand on (it also draws the
// three read-outs). The others change what one panel shows on every call,
// alternating between two states, so that panel is rebuilt each time: the
// player's score (a line clear), a ranked row sliding between two places
// (each frame of a slide), the next block. A rebuild costs its case's time
// less PanelsKept's. PanelsDrawnAfresh draws the same pixels as PanelsKept
// without the layers (DrawDisplaysAfresh), every panel, text and cell each
// call: the baseline the layers are measured against. Prints nanoseconds per
// call, then PanelsKept beside PanelsDrawnAfresh as a ratio of this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/displays.h"
#include "game/program.h"
#include "game/score.h"
#include "gfx/platform/platform.h"
#include "sprite/engine.h"

namespace {

// Opens the screen and loads the game's art and shapes, once. The loader
// names what is missing and ends the program when the art cannot be found.
void LoadGameArtOnce() {
    static const bool loaded = [] {
        InitDepthEngine(ScreenWidth, ScreenHeight);
        GameDataDirectory = ISOBLOCKS_SOURCE_DIR "/data/";
        LoadGameSprites();
        ReadShapeTable();
        return true;
    }();
    (void)loaded;
}

// A new game's displays, each panel kept once; then `change` before every
// DrawDisplays.
template <typename Change>
void DrawDisplaysChanging(benchmark::State& state, Change change) {
    LoadGameArtOnce();
    NewGame();
    LockScreen();
    DrawDisplays();
    int64_t call = 0;
    for (auto _ : state) {
        change(call++);
        DrawDisplays();
    }
    UnlockScreenUnchanged();
    if (KeptDisplayLayers() != 2) state.SkipWithError("a panel was not kept");
}

void BM_PanelsKept(benchmark::State& state) {
    DrawDisplaysChanging(state, [](int64_t) {});
}
BENCHMARK(BM_PanelsKept);

void BM_PanelsDrawnAfresh(benchmark::State& state) {
    LoadGameArtOnce();
    NewGame();
    LockScreen();
    for (auto _ : state) DrawDisplaysAfresh();
    UnlockScreenUnchanged();
}
BENCHMARK(BM_PanelsDrawnAfresh);

void BM_ScorePanelRebuiltScoreChanges(benchmark::State& state) {
    DrawDisplaysChanging(state, [](int64_t call) {
        ScoreTable[PlayerStartEntry].score = call % 2 == 0 ? 1100 : 1250;
    });
}
BENCHMARK(BM_ScorePanelRebuiltScoreChanges);

void BM_ScorePanelRebuiltRowSlides(benchmark::State& state) {
    DrawDisplaysChanging(state, [](int64_t call) {
        PlayerEntry = 3;
        ScoreTable[3] = {"Player", 1500, call % 2 == 0 ? 17.5 : 3.0};
    });
}
BENCHMARK(BM_ScorePanelRebuiltRowSlides);

void BM_NextPanelRebuilt(benchmark::State& state) {
    FallingBlock blocks[2];
    DrawDisplaysChanging(state, [&blocks](int64_t call) {
        if (call == 0) {
            // The new game's next block and the same shape in the next colour.
            blocks[0] = blocks[1] = NextBlock;
            for (auto& row : blocks[1].cells)
                for (int32_t& code : row)
                    if (code > 0) code = code % 5 + 1;
        }
        NextBlock = blocks[call % 2];
    });
}
BENCHMARK(BM_NextPanelRebuilt);

// The CPU time per call of each run, in nanoseconds, beside the usual table.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (run.time_unit == benchmark::kNanosecond)
                nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto kept = reporter.nanoseconds.find("BM_PanelsKept");
    const auto afresh = reporter.nanoseconds.find("BM_PanelsDrawnAfresh");
    if (kept != reporter.nanoseconds.end() && afresh != reporter.nanoseconds.end() &&
        kept->second > 0)
        std::printf(
            "\nDisplays with kept layers %.0f ns per call, drawn afresh %.0f ns: "
            "afresh takes %.2f x kept\n",
            kept->second, afresh->second, afresh->second / kept->second);
    benchmark::Shutdown();
    return 0;
}
