// replay/replay.h — scripted runs of the real game on the headless backend.
//
// A replay fixes everything that could vary between two runs: the random
// generator gets a seed after start-up, the clock moves by the same length
// before every frame, keys go down and up before the frames a key script
// names, and a board file sets the settled cells (and, for a late-game scene,
// the starting speeds) before the first frame. The shot tool, the golden tests
// and the frame benchmark all run their scenes through here, so the frame a
// golden test checks is the frame the benchmark times.
//
// A process runs any number of replays and recordings one after another, in
// any order: start-up (InitProgram: the window, the art) runs with the first,
// and every run then opens the same way, from ResetGameState with all keys
// up, the keyboard live and the clock at the reading a fresh process starts
// with, so a scene or a recording gives the same frames whether it runs first
// or after others.
//
// Recorded games (`isoblocks --record FILE`, played back by `isoblocks
// --replay FILE` and by RunRecording here) are the game's own format,
// described in game/recording.h.
//
// Key events. A key script line "FRAME KEY down|up" and the shot tool's
// --key value "FRAME:KEY:down|up" are one event, read by one reader
// (ParseKeyEvent): the colon form only keeps it one word on a command line.
// A recording spells its keys "+KEY" and "-KEY" instead, on purpose: its
// lines are the game's looks at the keys in order, frames and paused steps
// alike, so a change belongs to a look rather than to a frame number. All
// three name keys from one table (RecordedKeys, game/recording.h).
//
// Failure rule: the readers return false and leave a one-line message in
// *error. RunReplay ends the process with status 1 when the game ends during
// start-up (its art cannot be loaded); nothing else in a replay fails.
//
// Depends on: game/ (program, board, blocks, score), gfx/platform/headless/headless.h,
// gfx/platform/platform.h, gfx/random.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/program.h"

struct KeyEvent {
    long frame;    // applied before this frame; frames count from 0
    int scancode;  // PC set-1
    bool down;
};

struct Replay {
    double seed = 1.0;           // handed to SeedRandom after start-up
    double frameSeconds = 0.02;  // clock advance before every frame
    long frames = 1;             // frames to run; fewer when the game quits
    std::vector<KeyEvent> events;
    CellCode settled[PlayfieldSide][PlayfieldSide] = {};  // [a][b], set before the first frame
    int32_t fallspeed = 0;       // starting Fallspeed; 0 keeps the game's own
    int32_t nextBlockSpeed = 0;  // starting NextBlockSpeed; 0 keeps the game's own
    bool symbols = false;        // the cells carry their colour symbols (ShowColourSymbols)
};

// A scene stored under tests/golden/: its picture <name>.png, and when the
// scene has them, its board file <name>-board.txt and key script <name>-keys.txt.
struct ReplayScene {
    const char* name;
    double seed;
    double frameSeconds;  // clock advance before every frame, as Replay::frameSeconds
    long frames;
    bool symbols = false;  // as Replay::symbols
};

// The scenes with golden frames ("symbols" with the colour symbols on); the last, "busy", is the
// late-game board the frame benchmark aims at (most cells settled, several blocks in the air, a
// burst of sparks).
constexpr int ReplaySceneCount = 7;
extern const ReplayScene ReplayScenes[ReplaySceneCount];

// Scancode of a key name of a recording (RecordedKeys: esc, alt, space, up,
// left, right, down, p, m, enter) or of a decimal scancode 0..127; -1 for
// anything else.
int KeyScancode(const std::string& name);

// One key event from its three words "FRAME KEY down|up"; false when one is malformed.
bool ParseKeyEvent(const std::string& frame, const std::string& key, const std::string& state,
                   KeyEvent* event);

// Adds the events of a key script: one "FRAME KEY down|up" per line, '#'
// starts a comment, blank lines are skipped.
bool ReadKeyScript(const std::string& path, Replay* replay, std::string* error);

// Reads a board file: 21 lines for b = 0..20, each of 21 characters for
// a = 0..20, '.' for an empty cell and '1'..'5' for a colour; then optionally
// "Fallspeed N" and "NextBlockSpeed N" lines, the speeds a late game has
// ramped to.
bool ReadBoardFile(const std::string& path, Replay* replay, std::string* error);

// The replay of a stored scene, reading its files from folder.
bool LoadReplayScene(const ReplayScene& scene, const std::string& folder, Replay* replay,
                     std::string* error);

// One frame of a replay, run with the hooks the replay hands it: RunFrame,
// or a caller's call of RunFrame(hooks) that times or checks it (the frame
// benchmark, the frame-cache test).
using ReplayFrame = void (*)(const FrameHooks& hooks);

// Opens the run (InitProgram on the first run of the process only; then every
// key up, the clock set back, the keyboard live, ResetGameState, the seed,
// NewGame), sets the board file's cells and speeds and runs the frames: before
// each one the keys of that frame change and the clock advances. Each frame is
// runFrame, null meaning RunFrame. Stops after replay.frames frames or after
// the frame in which the game asked to quit. A game over is kept as the
// picture (the next frame would draw over its message) and released by
// holding Esc.
void RunReplay(const Replay& replay, ReplayFrame runFrame = nullptr);

// The picture a replay leaves: the screen as the game-over message stood, or
// else the screen now; ScreenWidth x ScreenHeight pixels, row by row. Empty
// when neither is there: no message kept and no screen open (after
// CloseScreen).
std::vector<uint32_t> ReplayPicture();

// Runs a recorded game headless (opened as RunReplay opens, with the
// recording's seed and the recording played back) to
// its end, with every look and frame length from the recording, and without
// waiting at its recorded pauses and game-over messages. The picture it
// leaves is the last frame, or the game-over message when the game ended there.
// With symbols, the cells carry their colour symbols.
struct Recording;
void RunRecording(const Recording& recording, bool symbols = false);

// What became of a picture WriteReplayPicture was asked to write.
enum PictureStatus : int {
    PictureWritten,     // the file holds the picture
    PictureNotEncoded,  // the PNG encoder made nothing; no file was written
    PictureNotWritten,  // the file could not be opened or written in full; no half is left
    PictureNoScreen,    // no picture to write: no game-over message kept and no screen open
};

// Writes ReplayPicture() as a PNG file.
PictureStatus WriteReplayPicture(const std::string& path);

// The reason a status stands for, for messages ("written", "cannot open or write the file", ...).
const char* PictureStatusText(PictureStatus status);
