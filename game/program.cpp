// Start-up, the new game, the frame loop and the end of the program.
#include "game/program.h"

#include <cmath>

#include "game/assets.h"
#include "game/blocks.h"
#include "game/board.h"
#include "game/clearing.h"
#include "game/key_snapshot.h"
#include "game/options.h"
#include "game/pacing.h"
#include "game/particles.h"
#include "game/render.h"
#include "game/score.h"
#include "game/session.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "gfx/platform/platform.h"
#include "gfx/random.h"
#include "sprite/engine.h"
#include "sprite/registry.h"

int32_t QuitRequested;
int32_t LoopFinished;
int32_t PlayAgainRequested;
double CosTable[360];
double SinTable[360];

namespace {

constexpr int HeldReplayPollMs = 10;  // between two looks at P while a replay is held

}  // namespace

void RegisterExitHandlers() {
    // Run most recent first: FinishProgram, then the score names, then the
    // game's own images, then the sprites, then the sound.
    AddExitHandler(FreeSoundEffects);
    AddExitHandler(FreeSprites);
    AddExitHandler(FreeGameArt);
    AddExitHandler(ReleaseScoreNames);
    AddExitHandler(FinishProgram);
}

void InitProgram() {
    // --record and --replay: a file that cannot be written or read ends the
    // start here, before any window opens; the reason is on standard error.
    if (!StartKeySource()) EndProgram(1);
    SeedRandom(Options.seed != NoSeed ? double(Options.seed) : ClockSeconds());
    PresentEachFrame(LoopIsPaced());
    InitDepthEngine(ScreenWidth, ScreenHeight);
    // Without a window nothing can be shown or pressed: the backend has said
    // why on standard error, and the start-up ends here as a failure, before
    // the sound device is tried (whose libraries may add lines of their own).
    if (!ScreenIsOpen()) EndProgram(1);
    // Ends the program with its message when the sprites cannot be loaded,
    // before the sound effects would add a line per missing file.
    LoadGameSprites();
    LoadSoundEffects();
    ComposeBackground();
    ReadShapeTable();
    FillAngleTables();
}

void FillAngleTables() {
    constexpr double Pi = 3.141592653589793;
    for (int32_t i = 0; i < 360; ++i) CosTable[i] = std::cos(i * Pi / 180);
    for (int32_t i = 0; i < 360; ++i) SinTable[i] = std::sin(i * Pi / 180);
}

void ResetGameState() {
    ResetBoard();
    ResetBlockControl();
    ResetScoreTable();
    ResetParticles();
    ResetSession();
    ResetRenderState();
    // The frame that waited at the game-over message measured the whole wait;
    // the new game's first frame measures from here.
    ResetFrameTiming();
    QuitRequested = LoopFinished = PlayAgainRequested = 0;
}

void NewGame() {
    for (int32_t a = 0; a < PlayfieldSide; ++a)
        for (int32_t b = 0; b < PlayfieldSide; ++b) BoardCell(a, b) = 0;
    Fallspeed = StartFallspeed;
    NextBlockSpeed = StartNextBlockSpeed;
    SpawnCountdown = 0.0;
    CurrentBlockIndex = -1;
    FallingBlocks.clear();
    LoadDefaultScores();
    MakeNextBlock();
}

void PlayAgain() {
    ResetGameState();
    NewGame();
}

void RunFrame(const FrameHooks& hooks) {
    BeginKeyStep();  // the one look at the keys of this step (a recorded game's)
    if (GamePaused != 0) {
        RunPausedStep();
        return;
    }
    UpdateBlocks(hooks.gameOverShown);
    ClearLines();
    RampSpeeds();
    UpdateScoreTable();
    UpdateParticles();
    // RenderFrame measures FrameDelta first; HandleInput below already uses
    // the new value.
    if (hooks.renderFrame)
        hooks.renderFrame();
    else
        RenderFrame();
    if (hooks.afterDrawing) hooks.afterDrawing();
    HandleInput();
    HandleSessionKeys();
    if (PlayAgainRequested != 0) PlayAgain();  // forgets a loss of the focus at the message too
    PauseOnFocusLoss();
}

void RunMainLoop(const FrameHooks& hooks) {
    FrameHooks paced = hooks;
    paced.afterDrawing = WaitForFrameSlot;
    do {
        if (ReplayHeld())
            SleepMilliseconds(HeldReplayPollMs);
        else
            RunFrame(paced);
        KeepSettingsCurrent();
        // The window's close button ends the game as Esc does, after this frame.
        if (TakeCloseRequest() != 0) QuitRequested = -1;
    } while (QuitRequested == 0);
    LoopFinished = -1;
}

void FinishProgram() {
    // Reached before the loop only when start-up failed: keep its message readable.
    if (LoopFinished != -1) WaitForKey();
}
