// The window backend for the game, on SDL2 (X11 and others). Runs on the
// Presenter thread: the window is created, painted and serviced there. SDL
// types stay in this file.
//
// The page goes to the window through SDL's renderer or through the window's
// surface (gfx/platform/sdl/picture.cpp), scaled to fit with its aspect kept
// and black bars. The window is resizable, and F11 switches it to
// desktop full screen and back, with or without a window manager. Gamepads
// count as keys (gfx/platform/sdl/gamepad.cpp).
//
// On X11 the connection to the display is watched too
// (gfx/platform/sdl/display_watch_x11.cpp): the end of the X server ends the program with
// one line, whatever it was doing.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/sdl/gamepad.h"
#include "gfx/platform/sdl/picture.h"

namespace {

SDL_Window* Window;
bool WindowActive;             // the window has the input focus
bool FullScreen;               // desktop full screen (F11)
bool CoveringDisplay;          // full screen made by laying the window over the display
SDL_Rect WindowedPlace;        // the window's position and client size before full screen
bool WindowStale;              // the window changed (size, exposure) since the last show
std::atomic<int> RefreshRate;  // of the window's display, frames per second; 0: not said

// The event that ends the Presenter's wait for events when a frame is drawn
// (BackendFrameReady); 0 until the window is open. One is pending at a time.
std::atomic<Uint32> FrameReadyEvent;
std::atomic<bool> FrameReadyPending;

// The window's shape as the game reads it from its own thread: the windowed
// client size (not the full-screen one) and the full-screen switch.
WindowShape StartShape = DefaultWindowShape;  // set before the window opens
SDL_Point FittedSize;  // the size the window was fitted to at its start while it has it; else 0 x 0
Uint64 FitUntil;       // SDL_GetTicks64 until which the frame is awaited (FitFramedWindow); 0: done
constexpr Uint64 FrameWaitMs = 2000;  // without a window manager no frame ever comes
std::atomic<int> WindowedWidth{ScreenWidth};
std::atomic<int> WindowedHeight{ScreenHeight};
std::atomic<bool> ShownFullScreen{false};

// The keys bound at start: set-1 scancode of each SDL scancode the game reads
// (either key of a pair counts), and F11 for full screen. The player may bind
// others (gfx/platform/key_bindings.cpp); the table there is what counts.
constexpr ControlDefault DefaultKeys[] = {
    {SDL_SCANCODE_LEFT, KeyLeft},
    {SDL_SCANCODE_KP_4, KeyLeft},
    {SDL_SCANCODE_RIGHT, KeyRight},
    {SDL_SCANCODE_KP_6, KeyRight},
    {SDL_SCANCODE_UP, KeyUp},
    {SDL_SCANCODE_KP_8, KeyUp},
    {SDL_SCANCODE_DOWN, KeyDown},
    {SDL_SCANCODE_KP_2, KeyDown},
    {SDL_SCANCODE_LALT, KeyAlt},
    {SDL_SCANCODE_RALT, KeyAlt},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_P, KeyP},
    {SDL_SCANCODE_M, KeyM},
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_RETURN, KeyEnter},
    {SDL_SCANCODE_KP_ENTER, KeyEnter},
    {SDL_SCANCODE_F11, KeyFullScreen},
};
static_assert(SDL_NUM_SCANCODES <= MaxControlIds, "every SDL scancode has an id");

bool IsModifier(SDL_Scancode key) {
    return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) ||
           key == SDL_SCANCODE_CAPSLOCK || key == SDL_SCANCODE_NUMLOCKCLEAR ||
           key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

// One line on standard error: why no window could be opened and what to do.
bool ReportNoWindow(const std::string& caption, const std::string& cause, const char* remedy) {
    std::fprintf(stderr, "%s: cannot open a window: %s; %s\n", caption.c_str(), cause.c_str(),
                 remedy);
    return false;
}

// Starts SDL's video. Unless SDL_VIDEODRIVER names a driver, a window needs a
// display to show on: without one, SDL would fall back to a driver that draws
// nowhere, and the game would wait unseen for keys that cannot come.
bool StartVideo(const std::string& caption) {
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    const std::string chosenDriver = variable("SDL_VIDEODRIVER");
    const std::string x11Display = variable("DISPLAY");
    const std::string waylandDisplay = variable("WAYLAND_DISPLAY");
    if (chosenDriver.empty() && x11Display.empty() && waylandDisplay.empty())
        return ReportNoWindow(caption, "no display (DISPLAY is not set)",
                              "start it in a graphical session");
    // With only an X display named, only the X11 driver can reach it; trying
    // the others first would just add their own complaints to standard error.
    if (chosenDriver.empty() && waylandDisplay.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");

    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const std::string driver = started ? SDL_GetCurrentVideoDriver() : "";
    // Once SDL has connected, so that SDL's own set-up leaves the watch in place.
    if (driver == "x11") WatchX11Display(caption);
    const bool invisible = driver == "offscreen" || driver == "dummy";
    if (started && (!chosenDriver.empty() || !invisible)) return true;
    // SDL_VIDEODRIVER naming no driver of this SDL is that name's fault,
    // whatever display there is.
    std::string drivers;
    bool known = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        drivers += std::string(i == 0 ? "" : ", ") + SDL_GetVideoDriver(i);
        known = known || chosenDriver == SDL_GetVideoDriver(i);
    }
    if (!started && !chosenDriver.empty() && !known)
        return ReportNoWindow(caption, "SDL_VIDEODRIVER=" + chosenDriver + " names no video driver",
                              ("unset it or name one of " + drivers).c_str());
    std::string reason = started ? "only the " + driver + " driver, which shows nothing, started"
                                 : std::string(SDL_GetError());
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!chosenDriver.empty()) reason = "SDL_VIDEODRIVER=" + chosenDriver + ": " + reason;
    if (x11Display.empty() && waylandDisplay.empty())
        return ReportNoWindow(caption, "no display (DISPLAY is not set; " + reason + ")",
                              "start it in a graphical session");
    const std::string where =
        x11Display.empty() ? "WAYLAND_DISPLAY=" + waylandDisplay : "DISPLAY=" + x11Display;
    return ReportNoWindow(caption, "no display server answers at " + where + " (" + reason + ")",
                          "check that the display is running and that DISPLAY names it");
}

// The usable area of the display the window opens on (the first): its
// bounds without task bars and docks. False when unknown.
bool UsableArea(SDL_Rect* area) {
    return SDL_GetDisplayUsableBounds(0, area) == 0 && area->w > 0 && area->h > 0;
}

// The client area of a window of width x height with a frame of the given
// sides, fitted into the usable area and centred there.
SDL_Rect FitToArea(const SDL_Rect& area, int width, int height, int top, int left, int bottom,
                   int right) {
    const int roomWidth = std::max(area.w - left - right, MinWindowSide);
    const int roomHeight = std::max(area.h - top - bottom, MinWindowSide);
    const int fittedWidth = std::min(width, roomWidth);
    const int fittedHeight = std::min(height, roomHeight);
    return SDL_Rect{area.x + left + (roomWidth - fittedWidth) / 2,
                    area.y + top + (roomHeight - fittedHeight) / 2, fittedWidth, fittedHeight};
}

// Once the window shows and the window manager has told its frame (which
// may take a moment after it shows): a framed window reaching past the
// usable area is fitted into it again, frame and all. True once done or
// needless; false while the frame is not known yet.
bool FitFramedWindow() {
    SDL_Rect area{0, 0, 0, 0};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!UsableArea(&area)) return true;
    if (SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return false;
    SDL_Rect now{0, 0, 0, 0};
    SDL_GetWindowPosition(Window, &now.x, &now.y);
    SDL_GetWindowSize(Window, &now.w, &now.h);
    if (now.x - left >= area.x && now.y - top >= area.y &&
        now.x + now.w + right <= area.x + area.w && now.y + now.h + bottom <= area.y + area.h)
        return true;
    const SDL_Rect place =
        FitToArea(area, StartShape.width, StartShape.height, top, left, bottom, right);
    FittedSize = SDL_Point{place.w, place.h};
    SDL_SetWindowSize(Window, place.w, place.h);
    SDL_SetWindowPosition(Window, place.x, place.y);
    return true;
}

// Whether a window manager (or a compositor) answers a full-screen request.
// Only on X11 may none run.
bool FullScreenAnswered() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::string(driver) != "x11" || X11WindowManagerRuns();
}

// Desktop full screen (on) or the window as it was before (off); the pointer
// hides over the full-screen picture. Full screen is a request to the window
// manager. Without one nothing answers it, yet SDL would take the screen's
// size for the window's and draw a cropped, enlarged picture into the
// unchanged window; so the window itself is made borderless and laid over
// the whole display instead, and put back where it was afterwards.
void SetFullScreen(bool on) {
    if (on == FullScreen) return;
    FullScreen = on;
    ShownFullScreen = on;
    if (on) {
        SDL_GetWindowPosition(Window, &WindowedPlace.x, &WindowedPlace.y);
        SDL_GetWindowSize(Window, &WindowedPlace.w, &WindowedPlace.h);
        CoveringDisplay = !FullScreenAnswered();
    }
    if (!CoveringDisplay) {
        SDL_SetWindowFullscreen(Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (on) {
        SDL_Rect display{0, 0, 0, 0};
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(Window), 0), &display);
        SDL_SetWindowBordered(Window, SDL_FALSE);
        SDL_SetWindowPosition(Window, display.x, display.y);
        SDL_SetWindowSize(Window, display.w, display.h);
        SDL_RaiseWindow(Window);
    } else {
        SDL_SetWindowSize(Window, WindowedPlace.w, WindowedPlace.h);
        SDL_SetWindowPosition(Window, WindowedPlace.x, WindowedPlace.y);
        SDL_SetWindowBordered(Window, SDL_TRUE);
    }
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    WindowStale = true;
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const int scancode = BoundScancode(ControlKeys, key.keysym.scancode);
    if (scancode == KeyFullScreen) {
        if (!key.repeat) SetFullScreen(!FullScreen);
        return;  // a window control, not a key of the game
    }
    if (scancode != 0) ScreenKeyWentDown(scancode);
    // Any key but a modifier alone is a key press for WaitForKey (F10 too).
    // SDL hands its events to the program only, so no key (Alt and F10
    // included) reaches a default handling that could open a window menu.
    if (!IsModifier(key.keysym.scancode)) ScreenKeyPressed();
}

}  // namespace

bool BackendOpenWindow(int width, int height, const std::string& caption) {
    // Ctrl+C and kill keep their ordinary meaning, and a close request must
    // not end the program on its own. The Presenter paces itself, so
    // presenting must never wait for the display's refresh while it holds the lock.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (!StartVideo(caption)) return false;
    // Shown only once the renderer exists: a renderer may replace the
    // system's window with one of another kind, and only the final one should appear.
    // The window opens at the kept size; the page keeps its own (width x height).
    // Full screen, when kept, follows once the window shows (SetFullScreen),
    // so that it works with or without a window manager.
    // A kept size larger than this display opens fitted into it (FitToArea),
    // and again with the frame once that is known (FitFramedWindow).
    SDL_Rect area{0, 0, 0, 0};
    const SDL_Rect place = UsableArea(&area)
                               ? FitToArea(area, StartShape.width, StartShape.height, 0, 0, 0, 0)
                               : SDL_Rect{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED),
                                          StartShape.width, StartShape.height};
    Window = SDL_CreateWindow(caption.c_str(), place.x, place.y, place.w, place.h,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Window) SDL_SetWindowMinimumSize(Window, MinWindowSide, MinWindowSide);
    std::string reason = Window ? "" : SDL_GetError();
    if (Window && !OpenPicture(Window, width, height, &reason)) BackendCloseWindow();
    if (!Window)
        return ReportNoWindow(caption, "the window system refused it (" + reason + ")",
                              "check the graphics setup of this session");
    SDL_ShowWindow(Window);
    SDL_DisplayMode mode{};
    RefreshRate =
        SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(Window), 0), &mode) == 0
            ? mode.refresh_rate
            : 0;
    FrameReadyEvent = SDL_RegisterEvents(1);
    FittedSize = SDL_Point{place.w, place.h};
    FitUntil = FitFramedWindow() ? 0 : SDL_GetTicks64() + FrameWaitMs;
    FullScreen = false;
    ShownFullScreen = false;
    WindowedWidth = StartShape.width;
    WindowedHeight = StartShape.height;
    if (StartShape.fullScreen) SetFullScreen(true);
    WindowStale = true;
    WindowActive = (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    OpenGamepads();  // without them the keyboard still plays
    return true;
}

void BackendCloseWindow() {
    CloseGamepads();
    FrameReadyEvent = 0;
    ClosePicture();
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow) {
    PutPictureRows(page, firstRow, lastRow);
}

void BackendShowFrame() {
    ShowPicture(WindowStale);
    WindowStale = false;
}

void BackendWaitForEvents(int milliseconds) {
    // Leaves the event in the queue for BackendPumpEvents.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void BackendFrameReady() {
    const Uint32 type = FrameReadyEvent.load();
    if (type == 0 || type == Uint32(-1) || FrameReadyPending.exchange(true)) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);  // any thread; wakes a wait in progress
}

int DisplayRefreshRate() {
    return RefreshRate.load();
}

void BackendPumpEvents() {
    // Until the frame is known, or the player has resized the window.
    if (FitUntil != 0 && (FittedSize.x == 0 || SDL_GetTicks64() > FitUntil || FitFramedWindow()))
        FitUntil = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleGamepadEvent(event)) {
            if (TakeGamepadFullScreen()) SetFullScreen(!FullScreen);
            continue;
        }
        if (event.type == FrameReadyEvent.load()) {
            FrameReadyPending = false;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    WindowActive = true;
                    ScreenActivationChanged();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    WindowActive = false;
                    ScreenFocusLost();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Some systems keep the focus on a minimised window.
                    ScreenFocusLost();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    ScreenCloseRequested();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Full screen takes the screen's size; the windowed one is
                    // kept. So is the size asked for while the window has the one
                    // it was fitted to at its start.
                    if (!FullScreen && (event.window.data1 != FittedSize.x ||
                                        event.window.data2 != FittedSize.y)) {
                        FittedSize = SDL_Point{0, 0};
                        WindowedWidth = event.window.data1;
                        WindowedHeight = event.window.data2;
                    }
                    WindowStale = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    WindowStale = true;
                    break;
                default:
                    break;
            }
        } else if (event.type == SDL_KEYDOWN) {
            HandleKeyDown(event.key);
        } else if (event.type == SDL_QUIT) {
            ScreenCloseRequested();
        }
    }
}

bool BackendWindowActive() {
    return WindowActive;
}

void BackendReadKeys(uint8_t states[128]) {
    int count = 0;
    const Uint8* keyboard = SDL_GetKeyboardState(&count);
    std::fill(states, states + 128, uint8_t(0));
    for (int key = 0; key < count && key < MaxControlIds; ++key) {
        if (keyboard[key]) states[BoundScancode(ControlKeys, key)] = 1;
    }
    states[0] = states[KeyFullScreen] = 0;  // unbound keys, and the window's own control
    ReadGamepadKeys(states);                // a pad's buttons count beside the keyboard's keys
}

void SetStartWindowShape(WindowShape shape) {
    StartShape = StartWindowShapeOf(shape);
    WindowedWidth = StartShape.width;
    WindowedHeight = StartShape.height;
    ShownFullScreen = StartShape.fullScreen;
}

int BackendControlId(ControlDevice device, const std::string& name) {
    if (device == ControlButtons) return GamepadButtonId(name);
    const SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
    return key == SDL_SCANCODE_UNKNOWN ? -1 : int(key);
}

std::string BackendControlName(ControlDevice device, int id) {
    if (device == ControlButtons) return GamepadButtonName(id);
    return SDL_GetScancodeName(SDL_Scancode(id));
}

const ControlDefault* BackendDefaultControls(ControlDevice device, int* count) {
    if (device == ControlButtons) return DefaultGamepadButtons(count);
    *count = int(std::size(DefaultKeys));
    return DefaultKeys;
}

bool BackendGamepadConnected() {
    return AnyGamepadOpen();
}

WindowShape CurrentWindowShape() {
    return WindowShape{WindowedWidth.load(), WindowedHeight.load(), ShownFullScreen.load()};
}

double ClockSeconds() {
    // The performance counter counts from the system's start; without one,
    // the millisecond tick count serves for the rest of the run.
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    if (frequency == 0) return double(SDL_GetTicks64()) * 0.001;
    return double(SDL_GetPerformanceCounter()) / double(frequency);
}

void SleepMilliseconds(int milliseconds) {
    SDL_Delay(Uint32(std::max(milliseconds, 0)));
}

void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(seconds, 0.0)));
}
