// The game's frame time on the headless backend, for the latency floor.
#include "bench/latency/frame_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/percentile.h"
#include "game/assets.h"
#include "gfx/platform/platform.h"
#include "replay/replay.h"

namespace {

std::vector<double> Samples;  // microseconds of every RunFrame

void TimedRunFrame(const FrameHooks& hooks) {
    const auto start = std::chrono::steady_clock::now();
    RunFrame(hooks);
    Samples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
}

}  // namespace

bool MeasureFrameTime(double* medianMicroseconds, double* p99Microseconds) {
    GameDataDirectory = ISOBLOCKS_SOURCE_DIR "/data/";
    for (const ReplayScene& scene : ReplayScenes) {
        Replay replay;
        std::string error;
        if (!LoadReplayScene(scene, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error)) {
            std::fprintf(stderr, "bench_latency: %s\n", error.c_str());
            return false;
        }
        RunReplay(replay, TimedRunFrame);
    }
    // Its Presenter thread stops: the benchmark forks the programs it times.
    CloseScreen();
    if (Samples.empty()) return false;
    *medianMicroseconds = Percentile(Samples, 0.5);
    *p99Microseconds = Percentile(Samples, 0.99);
    return true;
}
