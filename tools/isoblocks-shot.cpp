// isoblocks-shot: runs the game on the headless backend and writes the screen as a PNG.
//
// The run is reproducible: the random generator gets the given seed, every
// frame advances the clock by the same length, and keys go down and up on
// the frames a script names. Used for tests, screenshots and bug reports; the
// game itself takes no arguments.
//
//   isoblocks-shot [--seed S] [--frame-ms MS] [--frames N] [--keys FILE]
//                  [--key FRAME:KEY:down|up]... [--board FILE] [--data DIR] [--out FILE]
//
// A key script has one event per line, "FRAME KEY down|up", applied before
// that frame (frames count from 0); '#' starts a comment. KEY is esc, alt,
// space, up, left, right, down or a decimal scancode. The run stops after N
// frames or after the frame in which the game asked to quit, and the screen
// as it stands then is written (default isoblocks-shot.png).
//
// A board file sets settled cells before the first frame, so a scene need
// not be played up to: 21 lines for b = 0..20, each of 21 characters for
// a = 0..20, '.' for an empty cell and '1'..'5' for a colour.
//
// The game-over message is drawn over the last frame and then drawn over by
// the next one, so it would never be seen at the end of a run: when the game
// ends by a game over, the tool writes the screen as it stood while the
// message waited for Esc, and releases the wait itself by holding Esc.
//
// Exit status 0 when the picture was written, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/board.h"
#include "game/program.h"
#include "game/score.h"
#include "gfx/headless.h"
#include "gfx/platform.h"
#include "gfx/random.h"
#include "png/png_write.h"

namespace {

struct KeyEvent {
    long frame;    // applied before this frame
    int scancode;  // PC set-1
    bool down;
};

struct ShotOptions {
    double seed = 1.0;
    double frameSeconds = 0.02;
    long frames = 1;
    std::vector<KeyEvent> events;
    std::string output = "isoblocks-shot.png";
    std::string board;  // board file, or empty
};

std::string PictureFile;  // where the picture goes
bool GameOverShotTaken;   // the game-over picture replaced the final one
bool RunStarted;          // start-up is over

int ScancodeOf(const std::string& name) {
    static const struct {
        const char* name;
        int scancode;
    } names[] = {{"esc", KeyEscape}, {"alt", KeyAlt},     {"space", KeySpace}, {"up", KeyUp},
                 {"left", KeyLeft},  {"right", KeyRight}, {"down", KeyDown}};
    for (const auto& entry : names)
        if (name == entry.name) return entry.scancode;
    char* end = nullptr;
    const long number = std::strtol(name.c_str(), &end, 10);
    if (!name.empty() && *end == '\0' && number >= 0 && number <= 127) return int(number);
    return -1;
}

bool ParseEvent(const std::string& frame, const std::string& key, const std::string& state,
                KeyEvent* event) {
    char* end = nullptr;
    event->frame = std::strtol(frame.c_str(), &end, 10);
    if (frame.empty() || *end != '\0' || event->frame < 0) return false;
    event->scancode = ScancodeOf(key);
    if (event->scancode < 0 || (state != "down" && state != "up")) return false;
    event->down = state == "down";
    return true;
}

bool ReadKeyScript(const std::string& path, std::vector<KeyEvent>* events) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "isoblocks-shot: cannot read key script %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string frame, key, state, extra;
        if (!(words >> frame)) continue;
        KeyEvent event;
        if (!(words >> key >> state) || (words >> extra) ||
            !ParseEvent(frame, key, state, &event)) {
            std::fprintf(stderr, "isoblocks-shot: %s:%d: expected \"FRAME KEY down|up\"\n",
                         path.c_str(), number);
            return false;
        }
        events->push_back(event);
    }
    return true;
}

bool ReadBoard(const std::string& path, CellCode cells[PlayfieldSide][PlayfieldSide]) {
    std::ifstream file(path);
    std::string line;
    for (int b = 0; b < PlayfieldSide; ++b) {
        if (!std::getline(file, line) || line.size() < size_t(PlayfieldSide)) {
            std::fprintf(stderr, "isoblocks-shot: %s: expected 21 lines of 21 cells\n",
                         path.c_str());
            return false;
        }
        for (int a = 0; a < PlayfieldSide; ++a) {
            const char cell = line[size_t(a)];
            if (cell != '.' && (cell < '1' || cell > '5')) {
                std::fprintf(stderr, "isoblocks-shot: %s:%d: cell %d is not '.' or 1..5\n",
                             path.c_str(), b + 1, a);
                return false;
            }
            cells[a][b] = CellCode(cell == '.' ? 0 : cell - '0');
        }
    }
    return true;
}

bool ParseOptions(int argc, char** argv, ShotOptions* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "isoblocks-shot: %s needs a value\n", option.c_str());
            return false;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (option == "--seed") {
            options->seed = std::strtod(value.c_str(), &end);
        } else if (option == "--frame-ms") {
            options->frameSeconds = std::strtod(value.c_str(), &end) / 1000.0;
            if (*end == '\0' && !(options->frameSeconds > 0)) end = argv[i];
        } else if (option == "--frames") {
            options->frames = std::strtol(value.c_str(), &end, 10);
            if (*end == '\0' && options->frames < 1) end = argv[i];
        } else if (option == "--keys") {
            if (!ReadKeyScript(value, &options->events)) return false;
            continue;
        } else if (option == "--key") {
            KeyEvent event;
            std::string parts[3];
            std::istringstream fields(value);
            for (std::string& part : parts) std::getline(fields, part, ':');
            if (!ParseEvent(parts[0], parts[1], parts[2], &event)) {
                std::fprintf(stderr, "isoblocks-shot: bad --key %s (FRAME:KEY:down|up)\n",
                             value.c_str());
                return false;
            }
            options->events.push_back(event);
            continue;
        } else if (option == "--board") {
            options->board = value;
            continue;
        } else if (option == "--data") {
            GameDataDirectory = value.empty() || value.back() == '/' ? value : value + "/";
            continue;
        } else if (option == "--out") {
            options->output = value;
            continue;
        } else {
            std::fprintf(stderr, "isoblocks-shot: unknown option %s\n", option.c_str());
            return false;
        }
        if (value.empty() || *end != '\0') {
            std::fprintf(stderr, "isoblocks-shot: bad value for %s: %s\n", option.c_str(),
                         value.c_str());
            return false;
        }
    }
    return true;
}

// Called by CheckGameOver with the message on screen, before its wait for Esc.
void TakeGameOverShot() {
    if (!GameOverShotTaken && WritePngScreen(PictureFile) == 0) GameOverShotTaken = true;
    SetHeadlessKey(KeyEscape, true);
}

// The game ends the process with status 0 when its art cannot be loaded;
// for the tool that is a failure: no picture was taken.
void EndedDuringStartUp() {
    if (RunStarted) return;
    std::fprintf(stderr, "isoblocks-shot: the game ended during start-up\n");
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    ShotOptions options;
    if (!ParseOptions(argc, argv, &options)) return 1;
    CellCode settled[PlayfieldSide][PlayfieldSide] = {};
    if (!options.board.empty() && !ReadBoard(options.board, settled)) return 1;
    PictureFile = options.output;
    GameOverShown = TakeGameOverShot;

    AddExitHandler(EndedDuringStartUp);
    InitProgram();
    RunStarted = true;
    SeedRandom(options.seed);  // after start-up's own seeding from the clock
    NewGame();
    for (int a = 0; a < PlayfieldSide; ++a)
        for (int b = 0; b < PlayfieldSide; ++b) BoardCell(a, b) = settled[a][b];
    for (long frame = 0; frame < options.frames && !QuitRequested; ++frame) {
        for (const KeyEvent& event : options.events)
            if (event.frame == frame) SetHeadlessKey(event.scancode, event.down);
        AdvanceHeadlessClock(options.frameSeconds);
        RunFrame();
    }
    const int status = GameOverShotTaken ? 0 : WritePngScreen(options.output);
    CloseScreen();
    if (status != 0)
        std::fprintf(stderr, "isoblocks-shot: cannot write %s\n", options.output.c_str());
    return status == 0 ? 0 : 1;
}
