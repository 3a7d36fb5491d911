// game/settings.h — the settings kept between runs: mute, full screen and the
// window's size.
//
// They live in $XDG_CONFIG_HOME/isoblocks/settings.ini (when that variable
// names an absolute folder), else in ~/.config/isoblocks/settings.ini; with
// neither HOME nor XDG_CONFIG_HOME nothing is kept. The file is read once at
// start-up and written whenever the player changes one of them (M, F11,
// resizing the window), as a whole: a temporary file beside it is written and
// renamed over it, so a reader never sees half a file. It is the only file
// the game writes unless asked to record.
//
//   [sound]
//   mute = false
//   [window]
//   fullscreen = false
//   width = 640          the windowed client size in screen pixels, 100..16384
//   height = 480
//
// Booleans are true/false (also yes/no, on/off, 1/0); unknown keys and
// sections are left alone, for files of later versions. The command line
// (game/options.h) wins over the file for this run only: a setting the
// player did not change is written back as the file had it.
//
// Failure rule: a missing file means the defaults, silently; a file that
// cannot be read or holds anything else means the defaults and one line on
// standard error; a file that cannot be written, one line the first time.
// None of it stops the game. Parsed with inih.
//
// Depends on: inih, game/options.h, game/sounds.h (SoundMuted), game/key_snapshot.h,
// gfx/platform/platform.h (WindowShape, the clock).
#pragma once

#include <cstdint>
#include <string>

#include "gfx/platform/platform.h"

struct GameSettings {
    int32_t mute;        // -1: the sound effects start muted
    WindowShape window;  // windowed size and full screen
};

constexpr GameSettings DefaultSettings{0, DefaultWindowShape};
constexpr int MinWindowSide = 100;    // the smallest width or height the file may give
constexpr int MaxWindowSide = 16384;  // the largest

// The settings file's path from the environment as described above, or empty.
std::string SettingsPath();

// Parses the text of a settings file over *settings (keys it does not name
// keep their values). False with "line N: ..." in *error at the first line it
// cannot take.
bool ParseSettings(const std::string& text, GameSettings* settings, std::string* error);

// The text SaveSettings writes.
std::string FormatSettings(const GameSettings& settings);

// Reads the file: true with the settings, or true with the defaults when it is
// not there; false with the defaults and a one-line reason when it cannot be
// read or parsed.
bool LoadSettings(const std::string& path, GameSettings* settings, std::string* error);

// Writes the file atomically, making its folder if needed. False with the reason.
bool SaveSettings(const std::string& path, const GameSettings& settings, std::string* error);

// Called by the entry before InitProgram: reads the kept settings (printing
// the one line when they are unusable), lets the command line win, and sets
// the window's start shape and SoundMuted from the result.
void StartSettings();

// Starts the window and the sound with `kept` as the command line amends it
// (its --fullscreen/--window and --mute win for this run). Used by
// StartSettings and by the page's entry, with the mute the browser kept.
void StartWithSettings(const GameSettings& kept);

// Called by the main loop between frames: when the player has changed mute,
// full screen or the window's size since the last look, writes the settings
// (at most about four times a second while the window is being resized).
// Does nothing before StartSettings or without a settings path.
void KeepSettingsCurrent();

// Exit handler: writes a change KeepSettingsCurrent has not written yet.
void SaveSettingsAtExit();
