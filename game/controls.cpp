// The actions the player binds, and binding them.
#include "game/controls.h"

// Builds one default request per row of the action table and hands finished choices to
// BindControls, keys before gamepad buttons, gathering the messages it returns.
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

ControlChoices DefaultControlChoices() {
    ControlChoices choices;
    for (const GameAction& action : GameActions) {
        ControlRequest request;
        request.action = action.name;
        request.scancode = action.scancode;
        choices.keys.push_back(request);
    }
    // The button list carries the same key scancodes as the key list, so a button request also
    // identifies its action by the game's key.
    choices.buttons = choices.keys;
    return choices;
}

void ApplyControlChoices(const ControlChoices& choices, std::vector<std::string>* problems) {
    // Messages are appended behind those already in the list, and problems must not be null once
    // there is one to report.
    for (const std::string& problem : BindControls(ControlKeys, choices.keys))
        problems->push_back("keys: " + problem);
    for (const std::string& problem : BindControls(ControlButtons, choices.buttons))
        problems->push_back("gamepad: " + problem);
}
