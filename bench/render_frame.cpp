// Timedemo: the frame cost of the game's own scenes, every frame as the game
// draws it, against the two whole-screen opaque copies that restore the
// static scene as a whole (the composed background onto the screen, the saved
// depth copy onto the DepthBuffer).
//
// Each stored scene (replay/replay.h: the golden scenes and "busy", a
// late-game board with most cells settled, several blocks in the air and a
// burst of sparks) is replayed from its first frame to its last, all scenes in
// this one process, at full speed: the headless clock moves by the scene's
// frame length while the frames run as fast as they can. Every whole RunFrame
// and every RenderFrame inside it is timed, so the busy moments (a clear, a
// burst of sparks, several blocks in the air) count as well as the quiet ones.
// The script runs Passes times and the samples of all passes are pooled, as
// the machine may be shared. The two copies are timed as often as the passes
// have frames (at least MinCopySamples times a pass), half before the first
// pass and half after the last.
//
// Prints one table: per scene the frames of its script, the median and the
// 99th percentile (nearest rank) of RenderFrame and of RunFrame and the median
// of the two copies, in microseconds, and the RenderFrame median and 99th
// percentile each divided by the copies' median. The times are wall-clock
// time, or with --cpu the game thread's CPU time, which leaves out the waits
// for the screen lock and for a processor on a loaded machine.
//
//   bench_render_frame [--passes N] [--cpu] [SCENE...]   (default: 9 passes, every scene)
#include <time.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/program.h"
#include "game/render.h"
#include "gfx/image.h"
#include "gfx/platform/platform.h"
#include "percentile.h"
#include "replay/replay.h"
#include "sprite/engine.h"

namespace {

constexpr int DefaultPasses = 9;
constexpr size_t MinCopySamples = 50;

std::vector<double> RenderSamples;  // microseconds of every RenderFrame of the scene so far
std::vector<double> FrameSamples;   // microseconds of every RunFrame of the scene so far

bool CpuTime;  // --cpu: time the game thread's CPU time instead of the wall clock

// Microseconds on the chosen clock, from an arbitrary start.
double Now() {
    if (!CpuTime) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double, std::micro>(now).count();
    }
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// RunFrame calls this in place of RenderFrame.
void TimedRenderFrame() {
    const double start = Now();
    RenderFrame();
    RenderSamples.push_back(Now() - start);
}

// The replay calls this in place of RunFrame, with its own hooks; the
// drawing is timed too.
void TimedRunFrame(const FrameHooks& hooks) {
    FrameHooks timed = hooks;
    timed.renderFrame = TimedRenderFrame;
    const double start = Now();
    RunFrame(timed);
    FrameSamples.push_back(Now() - start);
}

// The two copies a frame would restore the static scene with, as one sample:
// the composed background and the saved depth copy, each onto an image of the
// screen's size. Not onto the screen and the DepthBuffer themselves, whose
// pixels the game keeps track of between frames.
// The game has started, so that images can be made.
double TwoScreenCopies() {
    static ImageBuffer* const screen = CreateImage(ScreenWidth, ScreenHeight, 0, 32);
    static ImageBuffer* const depth = CreateImage(ScreenWidth, ScreenHeight, 0, 32);
    const double start = Now();
    PutImage(depth, 0, 0, DepthBackground, PutOpaque);
    PutImage(screen, 0, 0, BackgroundImage, PutOpaque);
    return Now() - start;
}

// Replays the scene passes times, prints its line; false when it cannot be read.
bool MeasureScene(const ReplayScene& scene, int passes, bool plain = false) {
    Replay replay;
    std::string error;
    if (!LoadReplayScene(scene, ISOBLOCKS_SOURCE_DIR "/tests/golden", &replay, &error)) {
        std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
        return false;
    }
    if (plain) replay.symbols = false;
    const std::string name = std::string(scene.name) + (plain ? "-plain" : "");
    RenderSamples.clear();
    FrameSamples.clear();
    std::vector<double> copySamples;
    long frames = 0;
    // The copies sweep megabytes through the caches, which a frame of the
    // game never does: they are timed before the first pass and after the
    // last, so that each pass starts as the frame after the last one of a game
    // would, from what that frame left in the caches.
    const size_t copies = std::max(MinCopySamples, size_t(replay.frames)) * size_t(passes);
    for (size_t i = 0; i < copies / 2; ++i) copySamples.push_back(TwoScreenCopies());
    for (int pass = 0; pass < passes; ++pass) {
        const size_t before = FrameSamples.size();
        RunReplay(replay, TimedRunFrame);
        frames = long(FrameSamples.size() - before);
    }
    while (copySamples.size() < copies) copySamples.push_back(TwoScreenCopies());
    const double renderMedian = Percentile(RenderSamples, 0.5),
                 renderP99 = Percentile(RenderSamples, 0.99),
                 copiesMedian = Percentile(copySamples, 0.5);
    if (frames == 0 || copiesMedian <= 0) {
        std::fprintf(stderr, "bench_render_frame: scene %s ran no frame\n", name.c_str());
        return false;
    }
    std::printf("%-14s %6ld %10.1f %10.1f %10.1f %10.1f %10.1f %9.2f %9.2f\n", name.c_str(), frames,
                renderMedian, renderP99, Percentile(FrameSamples, 0.5),
                Percentile(FrameSamples, 0.99), copiesMedian, renderMedian / copiesMedian,
                renderP99 / copiesMedian);
    std::fflush(stdout);
    return true;
}

bool Wanted(const ReplayScene& scene, const std::vector<std::string>& names) {
    if (names.empty()) return true;
    for (const std::string& name : names)
        if (name == scene.name) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int passes = DefaultPasses;
    std::vector<std::string> names;
    CLI::App app{"Times every frame of the game's stored scenes against two whole-screen copies.",
                 "bench_render_frame"};
    app.add_option("--passes", passes, "times each scene's script runs, samples pooled")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_flag("--cpu", CpuTime, "time the game thread's CPU time instead of the wall clock");
    app.add_option("scenes", names, "scenes to time (default: every scene)")->type_name("SCENE");
    // The parser reports a bad or missing value by throwing; it ends here,
    // printing the message (or the help) the parser made.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 1;
    }
    // The game starts (window, art) with a replay of no frame, so that the
    // copies can be timed before the first scene's first pass.
    GameDataDirectory =
        ISOBLOCKS_SOURCE_DIR "/data/";  // also where a wasm build under node finds it
    Replay startUp;
    startUp.frames = 0;
    RunReplay(startUp);
    std::printf(
        "timedemo: every frame of each scene's script, %d passes pooled; microseconds, %s\n",
        passes, CpuTime ? "CPU time of the game thread" : "wall clock");
    std::printf(
        "goal: busy render_med/copies <= 2.0 and render_p99/copies <= 3.0; other scenes "
        "render_med/copies <= 1.6\n");
    std::printf("%-14s %6s %10s %10s %10s %10s %10s %9s %9s\n", "scene", "frames", "render_med",
                "render_p99", "frame_med", "frame_p99", "copies_med", "med/copy", "p99/copy");
    std::fflush(stdout);
    int failures = 0;
    int measured = 0;
    for (const ReplayScene& scene : ReplayScenes) {
        if (!Wanted(scene, names)) continue;
        ++measured;
        if (!MeasureScene(scene, passes)) ++failures;
        // The colour symbols are frames in place of the plain ones: the same
        // scene without them, side by side, shows they cost nothing.
        if (scene.symbols && !MeasureScene(scene, passes, true)) ++failures;
    }
    if (measured == 0) {
        std::fprintf(stderr, "bench_render_frame: no scene of that name\n");
        ++failures;
    }
    CloseScreen();
    return failures == 0 ? 0 : 1;
}
