// game/options.h — the command line of the game.
//
// The game plays with no arguments. Options give the random generator a seed
// (a game that can be played again exactly), choose full screen or a window
// and muted sound for this run (winning over the kept settings,
// game/settings.h), turn the colour symbols on and set the effects' volume
// (over the settings too), pace the loop (--fps-limit N or --vsync, kept in
// the settings for the runs after; --fps-limit 0 goes back to the unpaced
// loop, the default), and record a game into a file or play one back
// (game/recording.h). Parsed with CLI11 before anything else starts.
//
// Numbers are read as plain decimal (CheckDecimal). Failure rule: an unknown
// option or a bad value prints the reason and the
// usage on standard error and the program ends with status 2 before any
// window opens; --help and --version print to standard output and end with 0.
//
// Depends on: CLI11 (header only), gfx/platform/platform.h.
#pragma once

#include <cstdint>
#include <string>

// Whether this run starts full screen or in a window; FromSettings when neither
// option was given, so the kept setting decides.
enum WindowChoice : int32_t { WindowFromSettings, WindowWindowed, WindowFullScreen };

constexpr int64_t NoSeed = -1;                // ProgramOptions::seed when the clock seeds the game
constexpr int32_t MaxFramesPerSecond = 1000;  // the highest --fps-limit
constexpr int32_t PacingFromSettings = -1;    // ProgramOptions::fpsLimit when no pacing was given
constexpr int32_t MaxVolume = 100;            // the highest --volume: the effects as recorded

struct ProgramOptions {
    int64_t seed = NoSeed;  // 0..2^32-1: the generator's seed; NoSeed: from the clock
    WindowChoice window = WindowFromSettings;
    int32_t mute = 0;  // -1: start with the sound effects muted
    // Frames per second the loop keeps to; 0: unpaced; PacingFromSettings
    // until StartSettings puts the kept pacing here.
    int32_t fpsLimit = PacingFromSettings;
    int32_t vsync = 0;       // -1: paced by the display's refresh rate (fpsLimit is 0 then)
    int32_t symbols = 0;     // -1: colour symbols on (ShowColourSymbols, game/assets.h)
    int32_t volume = -1;     // 0..100: the effects' volume; -1: as the settings say
    std::string recordPath;  // --record: the recording to write, or empty
    std::string replayPath;  // --replay: the recording to play back, or empty
};

extern ProgramOptions Options;  // set by the entry from the command line

// Parses the command line into *options. True when the game should start;
// false when it must end at once with *exitCode (0 after --help or --version,
// 2 after a bad command line, its message and the usage already printed).
bool ParseOptions(int argc, const char* const* argv, ProgramOptions* options, int* exitCode);

// A number given on a command line: plain decimal digits only (no sign, no
// base prefix, no blank; 010 is ten) in low..high. Returns "" with *text
// rewritten without leading zeros (so the option parser's own reading, which
// would take 010 as octal, gets ten), or what is wrong:
// "\"0x10\" is not a number", "\"4294967296\" is out of range 0..4294967295".
std::string CheckDecimal(std::string* text, int64_t low, int64_t high);

// The usage printed by --help: the options, then the controls in brief.
std::string UsageText();
