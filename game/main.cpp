// Entry of the game: start-up, one game, and the end of the program.
#include "game/program.h"
#include "gfx/platform.h"

int main() {
    RegisterExitHandlers();
    InitProgram();
    NewGame();
    RunMainLoop();
    FinishProgram();
    EndProgram(0);
}
