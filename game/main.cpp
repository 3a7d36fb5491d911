// Entry of the game: the command line, start-up, the game, and the end of the program.
#include "game/key_snapshot.h"
#include "game/options.h"
#include "game/program.h"
#include "game/settings.h"
#include "gfx/platform/platform.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!ParseOptions(argc, argv, &Options, &exitCode)) return exitCode;
    CatchEndSignals();  // a kill or Ctrl+C ends the game as Esc does
    RegisterExitHandlers();
    StartSettings();  // the kept settings, then the command line over them
    InitProgram();
    NewGame();
    RunMainLoop();
    FinishProgram();
    // A recording that could not be written makes the run a failure.
    FinishRecording();
    EndProgram(RecordingFailed() ? 1 : 0);
}
