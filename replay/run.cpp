// Running a replay: start-up, the frame loop on the headless backend, the picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/key_snapshot.h"
#include "game/program.h"
#include "game/recording.h"
#include "game/score.h"
#include "game/sounds.h"
#include "gfx/platform/headless/headless.h"
#include "gfx/platform/platform.h"
#include "gfx/random.h"
#include "png/png_write.h"
#include "replay/replay.h"

namespace {

bool RunStarted;                        // start-up is over
std::vector<uint32_t> GameOverPicture;  // the screen with the game-over message, or empty

// The headless clock's reading when a process starts (gfx/platform/headless/headless.h). Every
// replay starts from it: a frame's length is a difference of two readings, and
// its last bits depend on the readings' size.
constexpr double ClockAtStart = 100.0;
constexpr int ScancodeCount = 128;  // scancodes 0..127 a key script can name

// The screen's pixels; none when no screen is open.
std::vector<uint32_t> CopyScreen() {
    std::vector<uint32_t> pixels;
    LockScreen();
    if (const uint32_t* page = ScreenPixels())
        pixels.assign(page, page + size_t(ScreenWidth) * ScreenHeight);
    UnlockScreenUnchanged();
    return pixels;
}

// Called by CheckGameOver with the message on screen, before its wait for Esc.
void KeepGameOverPicture() {
    if (GameOverPicture.empty()) GameOverPicture = CopyScreen();
    SetHeadlessKey(KeyEscape, true);
}

// The same for a recorded game, whose keys come from the recording: the
// recording says when the message was left, and RunRecording forgets the
// picture when the game went on (Enter).
void KeepGameOverPictureOnly() {
    GameOverPicture = CopyScreen();
}

// The game ends the process with status 0 when its art cannot be loaded; for
// a replay that is a failure: no frame was run.
void EndedDuringStartUp() {
    if (RunStarted) return;
    std::fprintf(stderr, "replay: the game ended during start-up\n");
    std::_Exit(1);
}

// The opening steps of every run, scripted or recorded: start-up with the
// first run of the process only, then nothing of an earlier run left over (not
// its keys (a game over leaves Esc held), a close request, its clock, its
// picture, its recording, the game's state, its mute or a quit it asked for), the seed
// after start-up's own seeding from the clock, the recording to play back if
// any, and a new game; the cells with or without their colour symbols.
void OpenRun(double seed, const Recording* playback, bool symbols) {
    ShowColourSymbols(symbols);  // before start-up's first load, or swapped at once
    if (!RunStarted) {
        AddExitHandler(EndedDuringStartUp);
        InitProgram();
        RunStarted = true;
    }
    for (int scancode = 0; scancode < ScancodeCount; ++scancode) SetHeadlessKey(scancode, false);
    TakeCloseRequest();
    SetHeadlessClock(ClockAtStart);
    GameOverPicture.clear();
    UseLiveKeys();
    ResetGameState();
    SoundMuted =
        0;  // the player's, kept across games, but shown on screen: each run starts unmuted
    SeedRandom(seed);
    if (playback) StartPlayback(*playback);
    NewGame();
}

}  // namespace

void RunReplay(const Replay& replay, ReplayFrame runFrame) {
    OpenRun(replay.seed, nullptr, replay.symbols);
    for (int a = 0; a < PlayfieldSide; ++a)
        for (int b = 0; b < PlayfieldSide; ++b) BoardCell(a, b) = replay.settled[a][b];
    if (replay.fallspeed > 0) Fallspeed = replay.fallspeed;
    if (replay.nextBlockSpeed > 0) NextBlockSpeed = replay.nextBlockSpeed;
    FrameHooks hooks;
    hooks.gameOverShown = KeepGameOverPicture;
    for (long frame = 0; frame < replay.frames && !QuitRequested; ++frame) {
        for (const KeyEvent& event : replay.events)
            if (event.frame == frame) SetHeadlessKey(event.scancode, event.down);
        AdvanceHeadlessClock(replay.frameSeconds);
        if (runFrame)
            runFrame(hooks);
        else
            RunFrame(hooks);
    }
}

void RunRecording(const Recording& recording, bool symbols) {
    OpenRun(recording.seed, &recording, symbols);
    FrameHooks hooks;
    hooks.gameOverShown = KeepGameOverPictureOnly;
    while (!QuitRequested) {
        RunFrame(hooks);
        if (!QuitRequested) GameOverPicture.clear();
    }
}

std::vector<uint32_t> ReplayPicture() {
    return GameOverPicture.empty() ? CopyScreen() : GameOverPicture;
}

PictureStatus WriteReplayPicture(const std::string& path) {
    const std::vector<uint32_t> picture = ReplayPicture();
    if (picture.empty()) return PictureNoScreen;
    const std::vector<uint8_t> png =
        EncodePngRgb(picture.data(), ScreenWidth, ScreenHeight, ScreenWidth);
    if (png.empty()) return PictureNotEncoded;
    // Only a file this call created is removed after a failed write, so a
    // path that cannot be written never costs a file that was there before.
    // Anything at the path counts, a dangling link included, and so does a
    // path whose state cannot be read.
    std::error_code error;
    const bool existed = std::filesystem::symlink_status(path, error).type() !=
                         std::filesystem::file_type::not_found;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    file.close();
    if (file) return PictureWritten;
    if (!existed) std::filesystem::remove(path, error);  // no half-written picture left behind
    return PictureNotWritten;
}

const char* PictureStatusText(PictureStatus status) {
    switch (status) {
        case PictureWritten:
            return "written";
        case PictureNotEncoded:
            return "the PNG encoder made nothing";
        case PictureNotWritten:
            return "cannot open or write the file";
        case PictureNoScreen:
            return "no screen is open, so there is no picture";
    }
    return "unknown status";
}
