// The stored scenes under tests/golden/ and how a replay is made from one.
#include <filesystem>

#include "replay/replay.h"

const ReplayScene ReplayScenes[] = {
    {"start", 1, 20, 1},           {"control", 3, 100, 112},   {"line_clear", 5, 100, 5},
    {"table_entered", 7, 100, 30}, {"game_over", 9, 250, 120}, {"busy", 11, 100, 134},
};

bool LoadReplayScene(const ReplayScene& scene, const std::string& folder, Replay* replay,
                     std::string* error) {
    replay->seed = scene.seed;
    replay->frameSeconds = scene.frameMs / 1000.0;
    replay->frames = scene.frames;
    const std::string stem = folder + "/" + scene.name;
    if (std::filesystem::exists(stem + "-board.txt") &&
        !ReadBoardFile(stem + "-board.txt", replay, error))
        return false;
    if (std::filesystem::exists(stem + "-keys.txt") &&
        !ReadKeyScript(stem + "-keys.txt", replay, error))
        return false;
    return true;
}
