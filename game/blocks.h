// game/blocks.h — making, moving, turning, dropping and landing blocks; the speed ramps.
//
// Depends on: game/board.h, game/score.h (CheckGameOver), sprite/engine.h
// (FrameDelta), gfx/platform.h (KeyHeld), gfx/random.h.
#pragma once

#include <cstdint>

#include "game/board.h"

extern int32_t Fallspeed;             // sinking speed, pixels per second; 17 at start, at most 30
extern int32_t NextBlockSpeed;        // seconds between two blocks entering; 8 at start, at least 3
extern double SpawnCountdown;         // seconds until the next block enters
extern double FallspeedTimer;         // seconds since Fallspeed last rose
extern double NextBlockSpeedTimer;    // seconds since NextBlockSpeed last fell
extern double MoveRepeatTimer;        // seconds an arrow key has been held
extern double RotateRepeatTimer;      // seconds Alt has been held since the last turn
extern int32_t DropKeyLatch;          // -1 while Space is held after it fired
extern int32_t RotateKeyLatch;        // -1 while Alt is held after it fired

void MakeNextBlock();
void UpdateBlocks();
void RampSpeeds();
void HandleInput();
bool FitsPlayfield(int32_t originX, int32_t originY);
void AdvanceHeight(FallingBlock& block, int32_t speed);
void RotateCurrentBlock();
