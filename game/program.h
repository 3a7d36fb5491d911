// game/program.h — start-up, the main loop and the end of the program.
//
// Depends on: every other game module, sprite/engine.h, gfx/platform.h, gfx/random.h.
#pragma once

#include <cstdint>

extern int32_t QuitRequested;   // non-zero ends the main loop after the current frame
extern int32_t LoopFinished;    // -1 once the main loop ended normally
extern double CosTable[360];    // cos of every whole degree
extern double SinTable[360];    // sin of every whole degree

void InitProgram();
void NewGame();
void RunFrame();       // one iteration of the main loop, its seven steps
void RunMainLoop();
void FinishProgram();
