// The window backend for the browser: the ScreenPage goes to a canvas, the
// keys come from the page's key events, and there is no Presenter thread.
// The browser runs the program on one thread and calls the entry's frame
// function once per display refresh; the entry presents at the end of each
// frame (EndWebFrame, gfx/platform/web/web.h), and a wait of the program presents too and
// then yields to the browser (SleepMilliseconds, under Asyncify), so the key
// events that arrive meanwhile are handled. The keys are read at the start of
// each frame (BeginWebFrame), so a key pressed between two refreshes of the
// display acts in the very next frame. Browser types stay in this file and
// gfx/platform/web/gamepad.cpp.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/web/web.h"

namespace {

bool PageFocused;         // the page's window has the keyboard focus
bool PageVisible;         // the page's tab is shown
bool InactiveSinceFrame;  // the page was hidden or unfocused since the last EndWebFrame
PageGameState GameState;  // what the page was last told (ShowPageGameState)
uint32_t Rgba[ScreenWidth * ScreenHeight];  // the changed rows in the canvas's byte order

// Set-1 scancode of each KeyboardEvent.code the game reads; either key of a
// pair counts. A page keeps no settings, so these stay bound: a key's id in
// the key table (gfx/platform/key_bindings.cpp) is its index here. P and M
// are here as the fallback for keys that print no ASCII character (MappingOf).
struct KeyMapping {
    const char* code;  // KeyboardEvent.code
    int scancode;
    const char* name;  // as the pause picture lists it, in the desktop's words
};
constexpr KeyMapping KeyMap[] = {
    {"Escape", KeyEscape, "Escape"},
    {"KeyP", KeyP, "P"},
    {"Enter", KeyEnter, "Return"},
    {"NumpadEnter", KeyEnter, "Keypad Enter"},
    {"KeyM", KeyM, "M"},
    {"AltLeft", KeyAlt, "Left Alt"},
    {"AltRight", KeyAlt, "Right Alt"},
    {"Space", KeySpace, "Space"},
    {"ArrowUp", KeyUp, "Up"},
    {"Numpad8", KeyUp, "Keypad 8"},
    {"ArrowLeft", KeyLeft, "Left"},
    {"Numpad4", KeyLeft, "Keypad 4"},
    {"ArrowRight", KeyRight, "Right"},
    {"Numpad6", KeyRight, "Keypad 6"},
    {"ArrowDown", KeyDown, "Down"},
    {"Numpad2", KeyDown, "Keypad 2"},
};

// Keys that never count as a key press on their own, as on the desktop.
constexpr const char* ModifierCodes[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",    "AltRight",
    "MetaLeft",  "MetaRight",  "CapsLock",    "NumLock",      "ScrollLock", "AltGraph",
};

constexpr int MappingCount = int(sizeof KeyMap / sizeof KeyMap[0]);

// The keyboard's keys held down, by KeyboardEvent.code, each with the KeyMap
// entry it took when it went down: the letter a key prints may change while
// it is held (Shift), and its release must let go of the same key.
constexpr int MaxHeldKeys = 16;
struct HeldKey {
    char code[sizeof EmscriptenKeyboardEvent::code];
    int mapping;  // index in KeyMap
};
HeldKey HeldKeys[MaxHeldKeys];
int HeldKeyCount;

bool PageKeys[128];  // held by the page's own buttons (PageHoldKey)

// Index in KeyMap of the entry with this KeyboardEvent.code, or -1.
int MappingOfCode(const char* code) {
    for (int i = 0; i < MappingCount; ++i)
        if (std::strcmp(KeyMap[i].code, code) == 0) return i;
    return -1;
}

// Index in KeyMap of the key a key event stands for, or -1 for a key the game
// does not read. P and M go by the letter printed on the key, so they follow
// the player's layout (AZERTY's M, Dvorak's P): a key printing any other
// character of the ASCII range is neither, even where P or M sits on a US
// keyboard. A key printing none of them (a letter of another script, a dead
// key) falls back to its position, as every other key goes by position.
int MappingOf(const EmscriptenKeyboardEvent& event) {
    const char* key = event.key;
    const bool printsAscii = key[0] >= 0x20 && key[0] < 0x7F && key[1] == 0;
    if (printsAscii) {
        const char letter = char(key[0] | 0x20);  // lower case for letters
        if (letter == 'p') return MappingOfCode("KeyP");
        if (letter == 'm') return MappingOfCode("KeyM");
    }
    const int mapping = MappingOfCode(event.code);
    if (mapping < 0) return -1;
    const bool letterPlace = KeyMap[mapping].scancode == KeyP || KeyMap[mapping].scancode == KeyM;
    return letterPlace && printsAscii ? -1 : mapping;
}

bool IsModifier(const char* code) {
    for (const char* modifier : ModifierCodes)
        if (std::strcmp(modifier, code) == 0) return true;
    return false;
}

HeldKey* HeldKeyOf(const char* code) {
    for (int i = 0; i < HeldKeyCount; ++i)
        if (std::strcmp(HeldKeys[i].code, code) == 0) return &HeldKeys[i];
    return nullptr;
}

// Returning true prevents the browser's own action. Only the game's keys are
// kept from the browser, so F5, Ctrl+R, F12 and the rest still work. Alt is
// one of them: on its own it would move the focus to the browser's menu.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    ResumeWebAudio();
    // Ctrl and Cmd combinations are the browser's (Ctrl+P prints, Ctrl+R reloads).
    if (event->ctrlKey || event->metaKey) return false;
    if (event->repeat) return HeldKeyOf(event->code) != nullptr;
    const int mapping = MappingOf(*event);
    if (mapping >= 0 && !HeldKeyOf(event->code) && HeldKeyCount < MaxHeldKeys) {
        HeldKey& held = HeldKeys[HeldKeyCount++];
        std::strcpy(held.code, event->code);
        held.mapping = mapping;
        const int scancode = BoundScancode(ControlKeys, mapping);
        if (scancode != 0) ScreenKeyWentDownNow(scancode);
    }
    if (!IsModifier(event->code)) ScreenQueueKeyPressNow();
    return mapping >= 0;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    HeldKey* held = HeldKeyOf(event->code);
    if (!held) return false;
    *held = HeldKeys[--HeldKeyCount];
    return true;
}

void ActivationChanged() {
    if (!BackendWindowActive()) InactiveSinceFrame = true;
    HeldKeyCount = 0;
    std::fill(std::begin(PageKeys), std::end(PageKeys), false);
    ScreenRefreshKeysNow();  // clears the key states while inactive
}

// Focus and blur reach the window for every element of the page (they are
// listened for in the capture phase); only the window's own count: a click
// on the page's margin or one of its buttons moves the focus inside the page,
// which keeps the keyboard.
bool IsWindowEvent(const EmscriptenFocusEvent& event) {
    return std::strcmp(event.nodeName, "#window") == 0;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent* event, void*) {
    if (!IsWindowEvent(*event)) return false;
    PageFocused = true;
    ActivationChanged();
    return false;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent* event, void*) {
    if (!IsWindowEvent(*event)) return false;
    PageFocused = false;
    ActivationChanged();
    return false;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    PageVisible = !event->hidden;
    ActivationChanged();
    return false;
}

// The canvas with the id "canvas" gets the page's size; its 2D context and
// one ImageData of the whole page are kept on the Module object.
EM_JS(int, WebCanvasOpen, (int width, int height), {
    const canvas = Module["canvas"] || document.getElementById("canvas");
    if (!canvas || !canvas.getContext) return 0;
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", {alpha : false});
    if (!context) return 0;
    Module["webCanvasContext"] = context;
    Module["webCanvasImage"] = context.createImageData(width, height);
    return 1;
});

// Puts rows first..first+count-1 of the RGBA bytes at `pixels` (whole rows
// of the canvas's width) onto the canvas.
EM_JS(void, WebCanvasPutRows, (const uint8_t* pixels, int first, int count), {
    const image = Module["webCanvasImage"];
    const rowBytes = image.width * 4;
    const start = pixels + first * rowBytes;
    image.data.set(HEAPU8.subarray(start, start + count * rowBytes), first * rowBytes);
    Module["webCanvasContext"].putImageData(image, 0, 0, 0, first, image.width, count);
});

EM_JS(int, WebPageFocused, (), { return document.hasFocus() ? 1 : 0; });
// The page's record of the game's speed: the frame rate, and the time from
// navigation to the first frame presented (milliseconds).
EM_JS(void, WebReportFrameRate, (double rate), {
    Module["framesPerSecond"] = rate;
    if (!("firstFrameMs" in Module)) Module["firstFrameMs"] = performance.now();
});

EM_JS(void, WebShowGameState, (int state, int muted), {
    if (Module["onGameState"])
        Module["onGameState"]([ "playing", "over", "ended" ][state], !!muted);
});

// Milliseconds since the epoch, to the microsecond where the browser allows.
EM_JS(double, WebClockMilliseconds, (), { return performance.timeOrigin + performance.now(); });

// A text of the page, copied for the caller to free, or null when there is
// none: the setting `name` the browser keeps for the page (stored non-zero;
// localStorage throws where the browser keeps nothing), or the parameter
// `name` of the page's address.
EM_JS(char*, WebPageText, (int stored, const char* name), {
    let value = null;
    try {
        const key = UTF8ToString(name);
        value = stored ? localStorage.getItem("isoblocks." + key)
                       : new URLSearchParams(location.search).get(key);
    } catch (error) {
    }
    if (value == null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const copy = _malloc(size);
    stringToUTF8(value, copy, size);
    return copy;
});

EM_JS(void, WebWriteSetting, (const char* name, const char* value), {
    try {
        localStorage.setItem("isoblocks." + UTF8ToString(name), UTF8ToString(value));
    } catch (error) {
    }
});

// The string the browser handed over, freed.
std::string TakeString(char* text) {
    if (!text) return std::string();
    std::string result(text);
    std::free(text);
    return result;
}

// Gamepads first, so a button pressed since the last refresh is shown down by this one.
void ReadAllKeys() {
    ReadWebGamepads();
    ScreenRefreshKeysNow();
}

}  // namespace

// The page's own buttons (web/index.html) hold and release the game's keys
// through these, called from its pointer handlers.
extern "C" {

// Holds (down non-zero) or releases the key with this scancode. A key going
// down is shown down until the game has seen it and queues a key press, as a
// key of the keyboard does, so a quick tap counts.
EMSCRIPTEN_KEEPALIVE void PageHoldKey(int scancode, int down) {
    if (scancode <= 0 || scancode >= 128) return;
    if (down && !PageKeys[scancode]) {
        ScreenKeyWentDownNow(scancode);
        ScreenQueueKeyPressNow();
    }
    PageKeys[scancode] = down != 0;
}

// A touch or click on the page: the browser may start the sound now (on
// iOS only the end of a touch or a click counts).
EMSCRIPTEN_KEEPALIVE void PageGesture() {
    ResumeWebAudio();
}
}

ScreenStatus OpenScreen(int width, int height, int bits, int pages, bool /*windowed*/) {
    if (const ScreenStatus refused = PrepareScreenPage(width, height, bits, pages)) return refused;
    ResetKeyLatch();
    ConsoleReset();
    if (!WebCanvasOpen(width, height)) return ScreenNoWindow;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, OnKeyDown);
    emscripten_set_keyup_callback(window, nullptr, true, OnKeyUp);
    emscripten_set_focus_callback(window, nullptr, true, OnFocus);
    emscripten_set_blur_callback(window, nullptr, true, OnBlur);
    emscripten_set_visibilitychange_callback(nullptr, true, OnVisibility);
    EmscriptenVisibilityChangeEvent visibility{};
    PageVisible = emscripten_get_visibility_status(&visibility) != EMSCRIPTEN_RESULT_SUCCESS ||
                  !visibility.hidden;
    PageFocused = WebPageFocused() != 0;
    InactiveSinceFrame = !BackendWindowActive();
    SetScreenOpen(true);
    return ScreenOpened;
}

void CloseScreen() {
    if (!ScreenIsOpen()) return;
    ScreenPresentNow();  // the last picture stays on the page
    UnlockScreenUnchanged();
    SetScreenOpen(false);
}

void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow) {
    // 0xAARRGGBB words are bytes B, G, R, A in memory; the canvas wants
    // R, G, B, A, fully opaque.
    const uint32_t* from = page + size_t(firstRow) * ScreenWidth;
    const uint32_t* end = page + size_t(lastRow + 1) * ScreenWidth;
    uint32_t* to = Rgba + size_t(firstRow) * ScreenWidth;
    for (; from != end; ++from, ++to) {
        const uint32_t p = *from;
        *to = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    WebCanvasPutRows(reinterpret_cast<const uint8_t*>(Rgba), firstRow, lastRow - firstRow + 1);
}

bool BackendWindowActive() {
    return PageFocused && PageVisible;
}

void BackendReadKeys(uint8_t states[128]) {
    for (int key = 0; key < 128; ++key) states[key] = PageKeys[key] ? 1 : 0;
    for (int i = 0; i < HeldKeyCount; ++i)
        states[BoundScancode(ControlKeys, HeldKeys[i].mapping)] = 1;
    states[0] = 0;  // what an unbound key landed on
    AddWebGamepadKeys(states);
}

int BackendControlId(ControlDevice device, const std::string& name) {
    if (device != ControlKeys) return -1;
    for (int i = 0; i < MappingCount; ++i)
        if (strcasecmp(KeyMap[i].code, name.c_str()) == 0) return i;
    return -1;
}

std::string BackendControlName(ControlDevice device, int id) {
    return device == ControlKeys && id >= 0 && id < MappingCount ? KeyMap[id].name : "";
}

const ControlDefault* BackendDefaultControls(ControlDevice device, int* count) {
    static const auto defaults = [] {
        std::array<ControlDefault, MappingCount> table{};
        for (int i = 0; i < MappingCount; ++i) table[size_t(i)] = {i, KeyMap[i].scancode};
        return table;
    }();
    *count = device == ControlKeys ? MappingCount : 0;
    return defaults.data();
}

// The page's pads keep the desktop's default buttons and are not bound
// through the key table (gfx/platform/web/gamepad.cpp), so the game names
// none of their buttons.
bool BackendGamepadConnected() {
    return false;
}

// The hooks of the Presenter loop: a page has none.
bool BackendOpenWindow(int, int, const std::string&) {
    return true;
}
void BackendCloseWindow() {}
void BackendShowFrame() {}
void BackendPumpEvents() {}
void BackendWaitForEvents(int) {}
void BackendFrameReady() {}

// The browser paces the page by the display itself and does not say how fast.
int DisplayRefreshRate() {
    return 0;
}

// The page scales the picture to its own window and keeps no settings, so a
// start shape has no say in it and the shape is always the picture's own.
void SetStartWindowShape(WindowShape) {}

WindowShape CurrentWindowShape() {
    return DefaultWindowShape;
}

void BeginWebFrame() {
    ReadAllKeys();
}

void EndWebFrame() {
    ScreenPresentNow();
    InactiveSinceFrame = !BackendWindowActive();
}

bool PageActive() {
    return BackendWindowActive() && !InactiveSinceFrame;
}

void ShowPageGameState(PageGameState state, bool muted) {
    GameState = state;
    WebShowGameState(int(state), muted ? 1 : 0);
}

bool PageAwaitsPlayAgain() {
    return GameState != PageGameState::Playing;
}

void ReportFrameRate(double framesPerSecond) {
    WebReportFrameRate(framesPerSecond);
}

std::string ReadPageSetting(const char* name) {
    return TakeString(WebPageText(1, name));
}

void WritePageSetting(const char* name, const std::string& value) {
    WebWriteSetting(name, value.c_str());
}

std::string PageParameter(const char* name) {
    return TakeString(WebPageText(0, name));
}

void SleepMilliseconds(int milliseconds) {
    // Show what was drawn before the wait, hand the thread to the browser
    // (its key events arrive meanwhile), then publish the keys it brought.
    ScreenPresentNow();
    emscripten_sleep(unsigned(milliseconds > 0 ? milliseconds : 0));
    ReadAllKeys();
}

void SleepSeconds(double seconds) {
    SleepMilliseconds(int(seconds * 1000.0 + 0.5));
}

double ClockSeconds() {
    return WebClockMilliseconds() * 0.001;
}

// The data folder is preloaded at /data.
std::string ProgramDirectory() {
    return "/";
}

std::string ProgramName() {
    return "isoblocks";
}

// A page keeps no settings (game/settings_unkept.cpp).
std::string SettingsFolder() {
    return std::string();
}
