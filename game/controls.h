// game/controls.h — the keys and gamepad buttons the player binds.
//
// They stand in the settings file (game/settings.h) beside the kept settings,
// set by the player in a text editor, one line per action, the names
// separated by commas:
//
//   [keys]
//   turn = X, Left Alt    SDL's key names
//   [gamepad]
//   drop = a              SDL's controller button names
//
// The actions are those of GameActions below; an action the file does not
// name keeps its default keys. The names are the platform layer's to resolve
// (BindControls, gfx/platform/platform.h), so the game still asks for its
// own keys. The game reads these sections but never writes them.
//
// Failure rule: each line stands alone. An unknown action, or a name that
// cannot be a key's (a control byte, too long), gives one line quoting a
// short escaped excerpt; the rest is as BindControls says: one line for each
// key it cannot bind, and every action keeps a key.
//
// Depends on: inih (the desktop's reader only), gfx/excerpt.h, gfx/platform/platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The bindings the player asked for.
struct ControlChoices {
    std::vector<ControlRequest> keys;     // one per action, in GameActions order
    std::vector<ControlRequest> buttons;  // the same for the gamepad
};

// Every action unnamed: its default keys and buttons.
ControlChoices DefaultControlChoices();

// Parses the [keys] and [gamepad] sections of a settings file's text over
// the defaults, passing over everything else. Each line that cannot be taken
// adds one message (naming its section and key) to *problems.
ControlChoices ParseControlChoices(const std::string& text, std::vector<std::string>* problems);

// Binds the choices (BindControls); adds a message for each binding not made.
// Called before the window opens.
void ApplyControlChoices(const ControlChoices& choices, std::vector<std::string>* problems);

// Reads the settings file at path (the defaults when it is missing or
// unreadable, which the settings' own reader reports) and binds what it asks
// for, printing each problem on a line of its own. Called by StartSettings.
// Desktop only: the page keeps no file and binds the defaults.
void StartControls(const std::string& path);
