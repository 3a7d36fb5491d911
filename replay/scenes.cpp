// The stored scenes under tests/golden/ and how a replay is made from one.
#include <filesystem>

#include "replay/replay.h"

// Turns a table row into a Replay: the row gives the seed, frame length and frame count, and
// optional board and key files named after the scene add the rest.
const ReplayScene ReplayScenes[] = {
    {"start", 1, 0.02, 1},         {"control", 3, 0.1, 112},    {"line_clear", 5, 0.1, 5},
    {"table_entered", 7, 0.1, 30}, {"game_over", 9, 0.25, 120}, {"symbols", 13, 0.1, 40, true},
    {"busy", 11, 0.1, 134},
};

bool LoadReplayScene(const ReplayScene& scene, const std::string& folder, Replay* replay,
                     std::string* error) {
    replay->seed = scene.seed;
    replay->frameSeconds = scene.frameSeconds;
    replay->frames = scene.frames;
    replay->symbols = scene.symbols;
    const std::string stem = folder + "/" + scene.name;
    // A missing file is no error: replay keeps the cells and speeds it came with. A malformed one
    // stops the load with replay partly filled.
    if (std::filesystem::exists(stem + "-board.txt") &&
        !ReadBoardFile(stem + "-board.txt", replay, error))
        return false;
    // Events are appended, so a reused Replay still holds its earlier ones.
    if (std::filesystem::exists(stem + "-keys.txt") &&
        !ReadKeyScript(stem + "-keys.txt", replay, error))
        return false;
    return true;
}
