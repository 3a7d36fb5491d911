// game/blocks.h — making, moving, turning, dropping and landing blocks; the speed ramps.
//
// Depends on: game/board.h, game/score.h (CheckGameOver), sprite/engine.h
// (FrameDelta), gfx/platform/platform.h (KeyHeld), gfx/random.h.
#pragma once

#include <cstdint>

#include "game/board.h"

constexpr int32_t StartFallspeed = 17;      // Fallspeed a new game starts with
constexpr int32_t StartNextBlockSpeed = 8;  // NextBlockSpeed a new game starts with

extern int32_t Fallspeed;           // sinking speed, pixels per second; 17 at start, at most 30
extern int32_t NextBlockSpeed;      // seconds between two blocks entering; 8 at start, at least 3
extern double SpawnCountdown;       // seconds until the next block enters
extern double FallspeedTimer;       // seconds since Fallspeed last rose
extern double NextBlockSpeedTimer;  // seconds since NextBlockSpeed last fell
extern double MoveRepeatTimer;      // seconds an arrow key has been held
extern double RotateRepeatTimer;    // seconds Alt has been held since the last turn
extern int32_t DropKeyLatch;        // -1 while Space is held after it fired
extern int32_t RotateKeyLatch;      // -1 while Alt is held after it fired

// Speeds, countdown, timers and key latches all zero, as at program start;
// NewGame then sets the starting speeds. Part of ResetGameState (game/program.h).
void ResetBlockControl();
// Fills NextBlock with a random shape (0..5), colour (1..5) and mirroring, at
// origin (7, 7) and height -250; draws four random numbers in that order.
void MakeNextBlock();
// Step 1 of the frame: keep blocks on the playfield, let a block enter, sink and
// settle slides, release, test and land the oldest block, pick the block under control.
// gameOverShown goes to CheckGameOver (FrameHooks, game/program.h).
void UpdateBlocks(void (*gameOverShown)() = nullptr);
// Step 3 of the frame: Fallspeed +1 every 180 s up to 30, NextBlockSpeed -1 every 90 s down to 3.
void RampSpeeds();
// Step 7 of the frame: arrows move, Space drops, Alt turns, Esc quits.
void HandleInput();
// True when every filled cell of the block under control, placed at this origin, lies on the
// playfield.
bool FitsPlayfield(int32_t originX, int32_t originY);
// Adds speed (pixels per second) times FrameDelta to the block's height.
void AdvanceHeight(FallingBlock& block, int32_t speed);
// Quarter turn of the block under control about its centre cell, with no test.
void RotateCurrentBlock();
// The block under control, or null when CurrentBlockIndex names none.
FallingBlock* ControlledBlock();
