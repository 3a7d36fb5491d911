// game/settings.h — the settings kept between runs: mute, full screen, the
// window's size and the loop's pacing.
//
// They live in settings.ini in the platform's settings folder
// (SettingsFolder, gfx/platform/platform.h): $XDG_CONFIG_HOME/isoblocks/
// (when that variable names an absolute folder), else ~/.config/isoblocks/;
// %APPDATA%\isoblocks\ on Windows. Without such a folder nothing is kept. The file is read once at
// start-up and written when the player changes one of them (M, F11, resizing
// the window, --fps-limit or --vsync):
//
//   [sound]
//   mute = false
//   [window]
//   fullscreen = false
//   width = 640          the windowed client size in screen pixels, 100..16384
//   height = 480
//   [video]
//   fps_limit = 0        frames per second at most, 0..1000; 0: unpaced
//   vsync = false        frames at the display's refresh rate (fps_limit is 0 then)
//
// and two the game reads but never changes, set by the player for the
// colour symbols (game/assets.h) and the effects' loudness:
//
//   [display]
//   symbols = false
//   [sound]
//   volume = 100         0..100; 0 is silent, not muted
//
// The same file holds the keys and buttons the player binds ([keys] and
// [gamepad], game/controls.h), which have a reader of their own.
//
// Booleans are true/false (also yes/no, on/off, 1/0). Each value is read on
// its own (SettingValues, one row a value): a value the reader cannot take
// gives one line naming it and its default, and only that value takes the
// default; a line that is not a section, a key = value or a comment, or that
// holds a NUL or another control byte or is too long for inih (about 200
// characters), makes the file "damaged" with one line naming the first such
// line, and the rest is still read. Unknown keys and sections are left
// alone, for files of later versions.
//
// A write changes only the values this game changed, in the file as it is at
// that moment: the rest of its lines (comments, unknown keys, values another
// game running at the same time wrote) stay as they are, so two games sharing
// the file do not undo each other's settings. A temporary file beside it is
// written and renamed over it, so a reader never sees half a file. A new size
// is written once the window has kept it for a look (a quarter of a second),
// so dragging the window's edge writes once. It is the only file the game
// writes unless asked to record. The command line (game/options.h) wins over
// the file for this run only: a setting the player did not change is never
// written. The pacing is the exception: no key changes it, so --fps-limit
// and --vsync are the player's way to, and they are kept.
//
// Failure rule: a missing file means the defaults, silently; a file that
// cannot be read means the defaults and one line on standard error; a file
// that cannot be written, one line the first time. None of it stops the game.
// Parsed with inih.
//
// Depends on: inih, game/options.h, game/sounds.h (SoundMuted), game/key_snapshot.h,
// gfx/excerpt.h, gfx/platform/platform.h (WindowShape, the clock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/options.h"
#include "gfx/platform/platform.h"

// Each field starts at its default.
struct GameSettings {
    int32_t mute = 0;                         // -1: the sound effects start muted
    WindowShape window = DefaultWindowShape;  // windowed size and full screen
    int32_t fpsLimit = 0;                     // frames per second the loop keeps to; 0: unpaced
    int32_t vsync = 0;                        // -1: paced by the display's refresh rate
    bool symbols = false;                     // the cells carry their colour symbols
    int32_t volume = MaxVolume;               // the effects' loudness, 0..MaxVolume
};

constexpr GameSettings DefaultSettings{};
// A window side in the file is MinWindowSide..MaxWindowSide (gfx/platform/platform.h).

// One value of the settings file: its key, how a good value looks (for
// messages), and its reader and writer. Adding a setting is adding a field
// to GameSettings and a row to SettingValues (game/settings_values.cpp).
struct SettingValue {
    const char* section;
    const char* name;
    const char* expected;  // "true or false", "a whole number 100..16384", ...
    // Takes the value's text into *settings; false, leaving it alone, when the
    // text is not a good value.
    bool (*read)(const char* text, GameSettings* settings);
    // The value's text in the file. Two settings differ in this value when
    // their texts differ.
    std::string (*write)(const GameSettings& settings);
};
extern const SettingValue SettingValues[];
extern const size_t SettingValueCount;

// The settings file's path as described above (UTF-8), or empty.
std::string SettingsPath();

// Reads the text of a settings file over *settings (values it does not name
// keep theirs). Returns one message "line N: ..." for each value it could not
// take and for the first line that is damaged; empty when all was good.
std::vector<std::string> ParseSettings(const std::string& text, GameSettings* settings);

// A whole settings file holding every value of settings.
std::string FormatSettings(const GameSettings& settings);

// The text of a settings file with each value that differs between `from`
// and `to` set to its value in `to`: its last line replaced, or a line added
// to its section (the section added again at the end when missing, or when an
// indented line below would read as more of the added value). The other lines
// stay as they are, but for those holding a control byte or too long, which
// are left out.
std::string UpdateSettings(const std::string& text, const GameSettings& from,
                           const GameSettings& to);

// Reads the file into *settings (the defaults first). True when it was read
// or is not there; false when it cannot be read. Each message in *problems
// is a whole line naming the file: what was wrong and what is used instead.
bool LoadSettings(const std::string& path, GameSettings* settings,
                  std::vector<std::string>* problems);

// Writes the values that differ between `from` and `to` over the file as it is
// now (the whole of `to` when there is none yet), atomically, making its folder
// if needed. False with the reason.
bool SaveSettings(const std::string& path, const GameSettings& from, const GameSettings& to,
                  std::string* error);

// Called by the entry before InitProgram: reads the kept settings (printing
// a line for each problem), lets the command line win, and sets the window's
// start shape, SoundMuted and the pacing in Options from the result; a
// pacing the command line gave is written into the file.
void StartSettings();

// Starts the window, the sound and the colour symbols with `kept` as the
// command line amends it (its --fullscreen/--window, --mute, --volume and
// --symbols win for this run), and sets the pacing in Options from `kept`
// unless the command line gave one. Used by StartSettings and by the page's
// entry, with the mute the browser kept.
void StartWithSettings(const GameSettings& kept);

// Called by the main loop between frames: looks about four times a second
// whether the player has changed mute, full screen or the window's size, and
// writes what changed. Does nothing before StartSettings or without a settings path.
void KeepSettingsCurrent();

// Exit handler: writes a change KeepSettingsCurrent has not written yet.
void SaveSettingsAtExit();
