// game/program.h — start-up, the main loop and the end of the program.
//
// Depends on: every other game module, sprite/engine.h, gfx/platform/platform.h, gfx/random.h.
#pragma once

#include <cstdint>

extern int32_t QuitRequested;       // non-zero ends the main loop after the current frame
extern int32_t LoopFinished;        // -1 once the main loop ended normally
extern int32_t PlayAgainRequested;  // non-zero: a new game starts after the current frame
extern double CosTable[360];        // cos of every whole degree
extern double SinTable[360];        // sin of every whole degree

// What a caller of the frame loop can hand it to watch, time or pace the
// frames it runs: the replays keep the picture of the game-over message, the
// frame benchmark times the drawing, the main loop sleeps between a frame's
// drawing and its keys (game/pacing.h).
struct FrameHooks {
    void (*renderFrame)() =
        nullptr;  // draws the frame in place of RenderFrame (a timed call of it)
    void (*gameOverShown)() = nullptr;  // the game-over message is on screen, before its wait
    void (*afterDrawing)() = nullptr;   // after the frame is drawn, before its keys are read
};

// Registers the exit handlers EndProgram runs: FinishProgram first, then the
// release of the score-table names, the game's images and the sprite registry,
// and last the sound.
// Called by the entry before InitProgram, so a failed start-up still waits for a key.
void RegisterExitHandlers();
// Starts recording or reads the recording to play back (game/key_snapshot.h;
// exit code 1 when that file fails), seeds the generator (Options.seed, else
// the clock), opens the screen (ending the program with exit code 1 when no
// window can be opened), opens the sound and loads the effects, loads the
// art, composes the background, reads the shapes and fills the sine and
// cosine tables.
void InitProgram();
// Fills CosTable and SinTable for the whole degrees 0..359.
void FillAngleTables();
// Puts every game module back to the state the program starts in, before
// NewGame: the board (ring rewritten), the block timers and latches, the row
// slides, the sparks, the pause, the outline pulse and the renderer's settled
// layer, the frame timing (measured from now) and the loop's flags. Leaves
// what start-up loaded (art, sounds, shapes, angle tables) and the mute
// setting. Used by PlayAgain, the tests and the replays.
void ResetGameState();
// Empty playfield, starting speeds, no blocks, default scores, a first NextBlock.
void NewGame();
// Enter at the game-over message: the start-up state again, ResetGameState
// then NewGame.
void PlayAgain();
// One iteration of the main loop: UpdateBlocks, ClearLines, RampSpeeds,
// UpdateScoreTable, UpdateParticles, RenderFrame, HandleInput, then the pause
// and mute keys and a new game when one was asked for. While paused, only the
// keys are looked at.
void RunFrame(const FrameHooks& hooks = {});
// Runs frames until QuitRequested is non-zero, then sets LoopFinished. A close
// request of the window sets QuitRequested after the frame it arrived in.
// Paced (--fps-limit, --vsync, a replay), each frame waits for its slot
// between its drawing and its keys (game/pacing.h); between frames a change
// of mute, full screen or window size is kept (game/settings.h).
void RunMainLoop(const FrameHooks& hooks = {});
// Waits for a key unless the main loop ended normally; also the first exit handler.
void FinishProgram();
