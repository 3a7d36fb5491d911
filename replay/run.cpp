// Running a replay: start-up, the frame loop on the headless backend, the picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/blocks.h"
#include "game/program.h"
#include "game/score.h"
#include "gfx/headless.h"
#include "gfx/platform.h"
#include "gfx/random.h"
#include "png/png_write.h"
#include "replay/replay.h"

namespace {

bool RunStarted;                        // start-up is over
std::vector<uint32_t> GameOverPicture;  // the screen with the game-over message, or empty

std::vector<uint32_t> CopyScreen() {
    std::vector<uint32_t> pixels(size_t(ScreenWidth) * ScreenHeight);
    LockScreen();
    std::memcpy(pixels.data(), ScreenPixels(), pixels.size() * sizeof(uint32_t));
    UnlockScreenUnchanged();
    return pixels;
}

// Called by CheckGameOver with the message on screen, before its wait for Esc.
void KeepGameOverPicture() {
    if (GameOverPicture.empty()) GameOverPicture = CopyScreen();
    SetHeadlessKey(KeyEscape, true);
}

// The game ends the process with status 0 when its art cannot be loaded; for
// a replay that is a failure: no frame was run.
void EndedDuringStartUp() {
    if (RunStarted) return;
    std::fprintf(stderr, "replay: the game ended during start-up\n");
    std::_Exit(1);
}

}  // namespace

void RunReplay(const Replay& replay) {
    GameOverShown = KeepGameOverPicture;
    AddExitHandler(EndedDuringStartUp);
    InitProgram();
    RunStarted = true;
    SeedRandom(replay.seed);  // after start-up's own seeding from the clock
    NewGame();
    for (int a = 0; a < PlayfieldSide; ++a)
        for (int b = 0; b < PlayfieldSide; ++b) BoardCell(a, b) = replay.settled[a][b];
    if (replay.fallspeed > 0) Fallspeed = replay.fallspeed;
    if (replay.nextBlockSpeed > 0) NextBlockSpeed = replay.nextBlockSpeed;
    for (long frame = 0; frame < replay.frames && !QuitRequested; ++frame) {
        for (const KeyEvent& event : replay.events)
            if (event.frame == frame) SetHeadlessKey(event.scancode, event.down);
        AdvanceHeadlessClock(replay.frameSeconds);
        RunFrame();
    }
}

std::vector<uint32_t> ReplayPicture() {
    return GameOverPicture.empty() ? CopyScreen() : GameOverPicture;
}

int WriteReplayPicture(const std::string& path) {
    const std::vector<uint32_t> picture = ReplayPicture();
    const std::vector<uint8_t> png =
        EncodePngRgb(picture.data(), ScreenWidth, ScreenHeight, ScreenWidth);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    file.close();
    if (!png.empty() && file) return 0;
    std::filesystem::remove(path);  // no half-written picture left behind
    return 1;
}
