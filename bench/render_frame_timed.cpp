// Frame cost of RenderFrame on one stored scene, timed with the steady clock
// alone: no benchmark library and no child processes, so the same program
// runs natively and as wasm under node (the web-tests preset), and the two
// figures compare the browser build with the desktop one on equal terms.
//
// The scene is replayed up to its last frame (the game's state starts zeroed
// once per process, so one scene per run); then RenderFrame runs Runs times
// in Rounds rounds, and the median round stands for it, as the machine may be
// shared. Prints the scene, the median microseconds per frame and the rounds.
//
//   bench_render_frame_timed [SCENE]   (default: busy)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/render.h"
#include "gfx/platform.h"
#include "replay/replay.h"

namespace {

constexpr int Rounds = 9;
constexpr int Runs = 100;  // frames per round

}  // namespace

int main(int argc, char** argv) {
    const std::string wanted = argc > 1 ? argv[1] : "busy";
    const ReplayScene* scene = nullptr;
    for (const ReplayScene& candidate : ReplayScenes)
        if (wanted == candidate.name) scene = &candidate;
    if (!scene) {
        std::fprintf(stderr, "bench_render_frame_timed: no scene %s\n", wanted.c_str());
        return 1;
    }
    Replay replay;
    std::string error;
    if (!LoadReplayScene(*scene, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error)) {
        std::fprintf(stderr, "bench_render_frame_timed: %s\n", error.c_str());
        return 1;
    }
    GameDataDirectory = ISOBLOCKS_SOURCE_DIR "/data/";
    RunReplay(replay);

    std::vector<double> rounds;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int run = 0; run < Runs; ++run) RenderFrame();
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        rounds.push_back(spent.count() / Runs);
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("%-14s median %8.1f us per frame (rounds %.1f .. %.1f us, %d x %d frames)\n",
                scene->name, rounds[Rounds / 2], rounds.front(), rounds.back(), Rounds, Runs);
    CloseScreen();
    return 0;
}
