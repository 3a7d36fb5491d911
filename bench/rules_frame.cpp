// The rule steps of one frame, without drawing: the block update, the clearing
// pass, the particle update over a full pool, and the score table. Prints the
// time per frame and per step for a busy board.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "game/blocks.h"
#include "game/board.h"
#include "game/clearing.h"
#include "game/particles.h"
#include "game/program.h"
#include "game/score.h"
#include "gfx/random.h"
#include "sprite/engine.h"

namespace {

// A board with most cells settled but no full line, three blocks in the air
// and every particle slot live: the worst case the passes meet in play.
void PrepareBusyGame() {
    ReadShapeTable();
    FillAngleTables();
    SeedRandom(4242.0);
    NewGame();
    for (int32_t a = 0; a <= 20; ++a)
        for (int32_t b = 0; b <= 20; ++b)
            BoardCell(a, b) = CellCode((a + b) % 7 == 0 ? 0 : 1 + (a * 3 + b) % 5);
    FrameDelta = 0.001;
    for (int i = 0; i < 3; ++i) {
        FallingBlocks.push_back(NextBlock);
        FallingBlocks.back().height = -200.0 + 40 * i;
        MakeNextBlock();
    }
    SpawnCountdown = 1e9;
    for (Particle& p : Particles)
        p = Particle{300, 0, 300, 1e9, int32_t(0xFFFFFFFF), 5.0, -15.0, 45};
}

void BM_ClearLinesBusyBoard(benchmark::State& state) {
    PrepareBusyGame();
    for (auto _ : state) {
        ClearLines();
        benchmark::DoNotOptimize(Board);
    }
}
BENCHMARK(BM_ClearLinesBusyBoard);

void BM_UpdateParticlesFullPool(benchmark::State& state) {
    PrepareBusyGame();
    for (auto _ : state) {
        UpdateParticles();
        benchmark::DoNotOptimize(Particles);
    }
}
BENCHMARK(BM_UpdateParticlesFullPool);

void BM_RuleStepsOfOneFrame(benchmark::State& state) {
    PrepareBusyGame();
    FrameDelta = 1e-7;  // blocks barely move, so the state stays busy
    for (auto _ : state) {
        UpdateBlocks();
        ClearLines();
        RampSpeeds();
        UpdateScoreTable();
        UpdateParticles();
        benchmark::DoNotOptimize(FallingBlocks.data());
    }
}
BENCHMARK(BM_RuleStepsOfOneFrame);

}  // namespace

BENCHMARK_MAIN();
