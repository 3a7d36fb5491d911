// game/preferences.h — the player's choices that the game reads but never
// writes: colour symbols, the effects' volume, and which keys and gamepad
// buttons do what.
//
// They stand in the settings file (game/settings.h) beside the kept settings,
// set by the player in a text editor:
//
//   [display]
//   symbols = true        each colour's cells carry a symbol of their own
//   [sound]
//   volume = 60           the effects' loudness, 0..100 (100: as recorded); 0 is not mute
//   [keys]
//   turn = X, Left Alt    SDL's key names, separated by commas
//   [gamepad]
//   drop = a              SDL's controller button names
//
// The actions of [keys] and [gamepad] are those of GameActions below; an
// action the file does not name keeps its default keys. The names are the
// platform layer's to resolve (BindControls, gfx/platform/platform.h), so the
// game still asks for its own keys. --symbols and --volume N win over the
// file for the run.
//
// Failure rule: each value stands alone. A bad value gives one line naming it
// and that value's default; the rest of the file still counts. Bindings: as
// BindControls says, one line for each key it cannot bind.
//
// Depends on: inih (the desktop's reader only), game/options.h, game/assets.h,
// gfx/platform/platform.h, gfx/platform/audio.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/options.h"
#include "gfx/platform/platform.h"

// One thing a key or button can do, as the settings file and the pause
// picture name it.
struct GameAction {
    const char* name;   // in the settings file: "play again"
    int scancode;       // the game's key for it
    const char* label;  // on the pause picture: "Play again"
};
constexpr int32_t GameActionCount = 11;
extern const GameAction GameActions[GameActionCount];

struct Preferences {
    bool symbols = false;                 // colour symbols on the cells
    int32_t volume = MaxVolume;           // 0..MaxVolume
    std::vector<ControlRequest> keys;     // one per action, in GameActions order
    std::vector<ControlRequest> buttons;  // the same for the gamepad
};

// The defaults: no symbols, full volume, every action unnamed (its default keys).
Preferences DefaultPreferences();

// Parses the text of a settings file for the preferences, over the defaults.
// Each line that cannot be taken adds one message (naming its section and
// key) to *problems and leaves that value's default.
Preferences ParsePreferences(const std::string& text, std::vector<std::string>* problems);

// Applies the preferences, with the command line (Options) over them: the
// colour symbols (ShowColourSymbols), the volume (SetSoundVolume) and the key
// bindings (BindControls). Adds a message for each binding not made. Called
// before the window opens.
void ApplyPreferences(const Preferences& preferences, std::vector<std::string>* problems);

// Reads the settings file at path (the defaults when it is missing or
// unreadable, which the settings' own reader reports) and applies the
// preferences in it, printing each problem on a line of its own. Called by
// StartSettings. Desktop only: the page keeps no file and applies the defaults.
void StartPreferences(const std::string& path);
