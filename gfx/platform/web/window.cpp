// The window backend for the browser: the ScreenPage goes to a canvas, the
// keys come from the page's key events, and there is no Presenter thread.
// The browser runs the program on one thread and calls the entry's frame
// function once per display refresh; the entry presents at the end of each
// frame (EndWebFrame, gfx/platform/web/web.h), and a wait of the program presents too and
// then yields to the browser (SleepMilliseconds, under Asyncify), so the key
// events that arrive meanwhile are handled. Browser types stay in this file.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/web/web.h"

namespace {

bool PageFocused;         // the page has the keyboard focus
bool PageVisible;         // the page's tab is shown
bool InactiveSinceFrame;  // the page was hidden or unfocused since the last EndWebFrame
uint32_t Rgba[ScreenWidth * ScreenHeight];  // the changed rows in the canvas's byte order

// Set-1 scancode of each KeyboardEvent.code the game reads; either key of a
// pair counts. A page keeps no settings, so these stay bound: a key's id in
// the key table (gfx/platform/key_bindings.cpp) is its index here.
struct KeyMapping {
    const char* code;
    int scancode;
};
constexpr KeyMapping KeyMap[] = {
    {"Escape", KeyEscape},     {"KeyP", KeyP},         {"Enter", KeyEnter},
    {"NumpadEnter", KeyEnter}, {"KeyM", KeyM},         {"AltLeft", KeyAlt},
    {"AltRight", KeyAlt},      {"Space", KeySpace},    {"ArrowUp", KeyUp},
    {"Numpad8", KeyUp},        {"ArrowLeft", KeyLeft}, {"Numpad4", KeyLeft},
    {"ArrowRight", KeyRight},  {"Numpad6", KeyRight},  {"ArrowDown", KeyDown},
    {"Numpad2", KeyDown},
};

// Keys that never count as a key press on their own, as on the desktop.
constexpr const char* ModifierCodes[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",    "AltRight",
    "MetaLeft",  "MetaRight",  "CapsLock",    "NumLock",      "ScrollLock", "AltGraph",
};

constexpr int MappingCount = int(sizeof KeyMap / sizeof KeyMap[0]);
bool MappingDown[MappingCount];  // the key of KeyMap[i] is down

// Index in KeyMap of the key with this KeyboardEvent.code, or -1.
int MappingOf(const char* code) {
    for (int i = 0; i < MappingCount; ++i)
        if (std::strcmp(KeyMap[i].code, code) == 0) return i;
    return -1;
}

bool IsModifier(const char* code) {
    for (const char* modifier : ModifierCodes)
        if (std::strcmp(modifier, code) == 0) return true;
    return false;
}

// Returning true prevents the browser's own action. Only the game's keys are
// kept from the browser, so F5, Ctrl+R, F12 and the rest still work. Alt is
// one of them: on its own it would move the focus to the browser's menu.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    ResumeWebAudio();
    // Ctrl and Cmd combinations are the browser's (Ctrl+P prints, Ctrl+R reloads).
    if (event->ctrlKey || event->metaKey) return false;
    const int mapping = MappingOf(event->code);
    if (mapping >= 0) {
        MappingDown[mapping] = true;
        const int scancode = BoundScancode(ControlKeys, mapping);
        if (!event->repeat && scancode != 0) ScreenKeyWentDownNow(scancode);
    }
    if (!IsModifier(event->code) && !event->repeat) ScreenQueueKeyPressNow();
    return mapping >= 0;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    const int mapping = MappingOf(event->code);
    if (mapping < 0) return false;
    MappingDown[mapping] = false;
    return true;
}

void ActivationChanged() {
    if (!BackendWindowActive()) InactiveSinceFrame = true;
    std::fill(std::begin(MappingDown), std::end(MappingDown), false);
    ScreenRefreshKeysNow();  // clears the key states while inactive
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
    PageFocused = true;
    ActivationChanged();
    return false;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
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

// Milliseconds since the epoch, to the microsecond where the browser allows.
EM_JS(double, WebClockMilliseconds, (), { return performance.timeOrigin + performance.now(); });

}  // namespace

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
    for (const KeyMapping& mapping : KeyMap) states[mapping.scancode] = 0;
    for (int i = 0; i < MappingCount; ++i)
        if (MappingDown[i]) states[BoundScancode(ControlKeys, i)] = 1;
    states[0] = 0;  // what an unbound key landed on
}

int BackendControlId(ControlDevice device, const std::string& name) {
    if (device != ControlKeys) return -1;
    for (int i = 0; i < MappingCount; ++i)
        if (strcasecmp(KeyMap[i].code, name.c_str()) == 0) return i;
    return -1;
}

std::string BackendControlName(ControlDevice device, int id) {
    return device == ControlKeys && id >= 0 && id < MappingCount ? KeyMap[id].code : "";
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

void EndWebFrame() {
    ScreenPresentNow();
    ScreenRefreshKeysNow();
    InactiveSinceFrame = !BackendWindowActive();
}

bool PageActive() {
    return BackendWindowActive() && !InactiveSinceFrame;
}

void ReportFrameRate(double framesPerSecond) {
    WebReportFrameRate(framesPerSecond);
}

void SleepMilliseconds(int milliseconds) {
    // Show what was drawn before the wait, hand the thread to the browser
    // (its key events arrive meanwhile), then publish the keys it brought.
    ScreenPresentNow();
    emscripten_sleep(unsigned(milliseconds > 0 ? milliseconds : 0));
    ScreenRefreshKeysNow();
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
