// Entry of the game: the command line, start-up, the game, and the end of the program.
#include "game/options.h"
#include "game/program.h"
#include "gfx/platform.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!ParseOptions(argc, argv, &Options, &exitCode)) return exitCode;
    RegisterExitHandlers();
    InitProgram();
    NewGame();
    RunMainLoop();
    FinishProgram();
    EndProgram(0);
}
