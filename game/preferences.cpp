// The player's choices: the actions they bind and applying the choices.
#include "game/preferences.h"

#include "game/assets.h"
#include "gfx/platform/audio.h"

// TakeBinding looks these names up without regard to case, so no two may differ only in case;
// TakePreference's error message lists them by hand and must change with them.
const GameAction GameActions[GameActionCount] = {
    {"left", KeyLeft, "Left"},
    {"right", KeyRight, "Right"},
    {"up", KeyUp, "Up"},
    {"down", KeyDown, "Down"},
    {"turn", KeyAlt, "Turn"},
    {"drop", KeySpace, "Drop"},
    {"pause", KeyP, "Pause"},
    {"mute", KeyM, "Sound"},
    {"quit", KeyEscape, "Quit"},
    {"play again", KeyEnter, "Play again"},
    {"full screen", KeyFullScreen, "Full screen"},
};

Preferences DefaultPreferences() {
    Preferences preferences;
    for (const GameAction& action : GameActions) {
        ControlRequest request;
        request.action = action.name;
        request.scancode = action.scancode;
        preferences.keys.push_back(request);
    }
    // Copied before any file is read, so a [keys] line later changes only keys and a [gamepad]
    // line only buttons.
    preferences.buttons = preferences.keys;
    return preferences;
}

void ApplyPreferences(const Preferences& preferences, std::vector<std::string>* problems) {
    // Either source turns symbols on; neither can turn off the other's.
    ShowColourSymbols(Options.symbols != 0 || preferences.symbols);
    // A negative option leaves the choice to the file; 0 still counts, so 0 beats a file's 60.
    SetSoundVolume(Options.volume >= 0 ? Options.volume : preferences.volume);
    for (const std::string& problem : BindControls(ControlKeys, preferences.keys))
        problems->push_back("keys: " + problem);
    for (const std::string& problem : BindControls(ControlButtons, preferences.buttons))
        problems->push_back("gamepad: " + problem);
}
