// Gamepads through SDL's game controller interface, mapped onto the game's
// keys (gfx/platform/sdl/gamepad.h has the table as the player sees it).
#include "gfx/platform/sdl/gamepad.h"

#include <algorithm>
#include <atomic>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

namespace {

constexpr int MaxGamepads = 8;  // pads open at once; more are left unopened
SDL_GameController* Gamepads[MaxGamepads];
bool SubsystemStarted;
std::atomic<int> OpenPadCount;  // pads in Gamepads; read from the game's thread

// The buttons bound at start; the player may bind others
// (gfx/platform/key_bindings.cpp), and the table there is what counts.
constexpr ControlDefault DefaultButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyDown},
    {SDL_CONTROLLER_BUTTON_A, KeyAlt},          {SDL_CONTROLLER_BUTTON_B, KeySpace},
    {SDL_CONTROLLER_BUTTON_X, KeySpace},        {SDL_CONTROLLER_BUTTON_START, KeyP},
    {SDL_CONTROLLER_BUTTON_BACK, KeyEscape},
};
static_assert(SDL_CONTROLLER_BUTTON_MAX <= MaxControlIds, "every button has an id");

// A stick direction: the axis pushed past the threshold in `sign`'s direction
// (SDL's y axes grow downwards).
struct StickMapping {
    SDL_GameControllerAxis axis;
    int sign;
    int scancode;
};
constexpr StickMapping StickMap[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, -1, KeyLeft},
    {SDL_CONTROLLER_AXIS_LEFTX, +1, KeyRight},
    {SDL_CONTROLLER_AXIS_LEFTY, -1, KeyUp},
    {SDL_CONTROLLER_AXIS_LEFTY, +1, KeyDown},
};
// Half of the axis range (32767): a stick at rest or drifting a little holds
// no arrow, and a diagonal push (about 0.7 on each axis) holds two.
constexpr int StickThreshold = 16384;

bool Pushed(int value, int sign) {
    return value * sign >= StickThreshold;
}

// The slot of the open pad with this joystick instance id, or -1.
int SlotOf(SDL_JoystickID instance) {
    for (int slot = 0; slot < MaxGamepads; ++slot) {
        if (Gamepads[slot] &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Gamepads[slot])) == instance)
            return slot;
    }
    return -1;
}

// Opens the pad at this device index unless it is open already (SDL reports
// the pads present at start-up as plugged in too) or every slot is taken.
void OpenGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SlotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return;
    SDL_GameController** free = std::find(std::begin(Gamepads), std::end(Gamepads), nullptr);
    if (free == std::end(Gamepads)) return;
    *free = SDL_GameControllerOpen(deviceIndex);
    if (*free) ++OpenPadCount;
}

void CloseGamepad(SDL_JoystickID instance) {
    const int slot = SlotOf(instance);
    if (slot < 0) return;
    SDL_GameControllerClose(Gamepads[slot]);
    Gamepads[slot] = nullptr;
    --OpenPadCount;
}

bool FullScreenAsked;  // a button bound to full screen went down since the last look

void KeyWentDown(int scancode) {
    if (scancode == KeyFullScreen) {
        FullScreenAsked = true;  // the window's control, not a key of the game
        return;
    }
    if (scancode == 0) return;
    ScreenKeyWentDown(scancode);
    ScreenKeyPressed();
}

}  // namespace

bool OpenGamepads() {
    if (SubsystemStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    SubsystemStarted = true;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) OpenGamepad(device);
    return true;
}

void CloseGamepads() {
    if (!SubsystemStarted) return;
    for (SDL_GameController*& pad : Gamepads) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    OpenPadCount = 0;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SubsystemStarted = false;
}

bool HandleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            OpenGamepad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseGamepad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (SlotOf(event.cbutton.which) < 0) return true;
            KeyWentDown(BoundScancode(ControlButtons, event.cbutton.button));
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (SlotOf(event.caxis.which) < 0) return true;
            for (const StickMapping& mapping : StickMap) {
                if (mapping.axis == event.caxis.axis && Pushed(event.caxis.value, mapping.sign))
                    KeyWentDown(mapping.scancode);
            }
            return true;
        default:
            return false;
    }
}

void ReadGamepadKeys(uint8_t states[128]) {
    for (SDL_GameController* pad : Gamepads) {
        if (!pad) continue;
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
            const int scancode = BoundScancode(ControlButtons, button);
            if (scancode != 0 && scancode != KeyFullScreen &&
                SDL_GameControllerGetButton(pad, SDL_GameControllerButton(button)))
                states[scancode] = 1;
        }
        for (const StickMapping& mapping : StickMap) {
            if (Pushed(SDL_GameControllerGetAxis(pad, mapping.axis), mapping.sign))
                states[mapping.scancode] = 1;
        }
    }
}

int GamepadButtonId(const std::string& name) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    return button == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(button);
}

std::string GamepadButtonName(int id) {
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(id));
    return name ? name : "";
}

const ControlDefault* DefaultGamepadButtons(int* count) {
    *count = int(std::size(DefaultButtons));
    return DefaultButtons;
}

bool TakeGamepadFullScreen() {
    const bool asked = FullScreenAsked;
    FullScreenAsked = false;
    return asked;
}

bool AnyGamepadOpen() {
    return OpenPadCount.load() > 0;
}
