// Gamepads in the browser, through the Gamepad API, counted as the game's
// keys with the desktop's mapping (gfx/platform/sdl/gamepad.h):
//
//   d-pad and left stick   the arrow keys (a stick pushed past half way; a
//                          diagonal push holds two arrows, as two keys do)
//   A                      Alt (turn)
//   B, X                   Space (drop)
//   Start                  P (pause); Enter (play again) while the game is over
//   Back                   Esc (quit)
//
// The browser gives no events for buttons, only the pads' state when asked,
// so the pads are read once per frame and after every wait, and a button that
// went down since the last reading counts as a key that went down. Only pads
// with the "standard" layout are read: on any other the button numbers mean
// nothing fixed, as a pad the desktop's controller database does not know.
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/web/web.h"

namespace {

constexpr int MaxGamepads = 8;  // pads read at once; the browser's first eight

// Buttons of the standard layout and the key each holds.
struct ButtonMapping {
    int button;
    int scancode;
};
constexpr ButtonMapping ButtonMap[] = {
    {12, KeyUp}, {13, KeyDown}, {14, KeyLeft}, {15, KeyRight},
    {0, KeyAlt}, {1, KeySpace}, {2, KeySpace}, {8, KeyEscape},
};
constexpr int StartButton = 9;

// A stick direction: axis pushed past half way in `sign`'s direction (the
// standard layout's y axis grows downwards).
struct StickMapping {
    int axis;
    int sign;
    int scancode;
};
constexpr StickMapping StickMap[] = {
    {0, -1, KeyLeft},
    {0, +1, KeyRight},
    {1, -1, KeyUp},
    {1, +1, KeyDown},
};
// Half of the axis range: a stick at rest or drifting a little holds no
// arrow, and a diagonal push (about 0.7 on each axis) holds two.
constexpr double StickThreshold = 0.5;

struct PadKeys {
    uint8_t held[128];  // 1 for each key the pad holds down
    int startKey;       // the key Start holds since it went down: KeyP or KeyEnter
};
PadKeys Pads[MaxGamepads];

EM_JS(void, WebGamepadUsed, (), {
    if (Module["onGamepadUsed"]) Module["onGamepadUsed"]();
});

bool ButtonDown(const EmscriptenGamepadEvent& pad, int button) {
    return button < pad.numButtons && pad.digitalButton[button] != 0;
}

// The keys the pad holds now; Start keeps the key it took when it went down.
void ReadPad(const EmscriptenGamepadEvent& pad, PadKeys* keys, uint8_t now[128]) {
    for (const ButtonMapping& mapping : ButtonMap)
        if (ButtonDown(pad, mapping.button)) now[mapping.scancode] = 1;
    for (const StickMapping& mapping : StickMap)
        if (mapping.axis < pad.numAxes && pad.axis[mapping.axis] * mapping.sign >= StickThreshold)
            now[mapping.scancode] = 1;
    if (!ButtonDown(pad, StartButton)) {
        keys->startKey = 0;
        return;
    }
    if (keys->startKey == 0) keys->startKey = PageAwaitsPlayAgain() ? KeyEnter : KeyP;
    now[keys->startKey] = 1;
}

}  // namespace

void ReadWebGamepads() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::min(emscripten_get_num_gamepads(), MaxGamepads);
    bool used = false;
    for (int index = 0; index < MaxGamepads; ++index) {
        PadKeys& keys = Pads[index];
        uint8_t now[128] = {};
        EmscriptenGamepadEvent pad{};
        if (index < count &&
            emscripten_get_gamepad_status(index, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
            pad.connected && std::strcmp(pad.mapping, "standard") == 0)
            ReadPad(pad, &keys, now);
        else
            keys.startKey = 0;
        for (int key = 0; key < 128; ++key) {
            if (now[key] && !keys.held[key]) {
                ScreenKeyWentDownNow(key);
                ScreenQueueKeyPressNow();
                used = true;
            }
        }
        std::copy(std::begin(now), std::end(now), std::begin(keys.held));
    }
    if (used) WebGamepadUsed();
}

void AddWebGamepadKeys(uint8_t states[128]) {
    for (const PadKeys& keys : Pads)
        for (int key = 0; key < 128; ++key)
            if (keys.held[key]) states[key] = 1;
}
