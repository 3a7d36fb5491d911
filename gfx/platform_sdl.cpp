// The window backend for the game, on SDL2 (X11 and others). Runs on the
// Presenter thread: the window is created, painted and serviced there. SDL
// types stay in this file.
#include <SDL.h>

#include <cstring>

#include "gfx/backend.h"
#include "gfx/platform.h"

namespace {

SDL_Window* Window;
bool WindowActive;         // the window has the input focus
const uint32_t* LastPage;  // page given to the last present, for repainting on expose

// Set-1 scancode of each SDL scancode the game reads; either key of a pair counts.
struct KeyMapping {
    SDL_Scancode key;
    int scancode;
};
constexpr KeyMapping KeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_LALT, 0x38},       {SDL_SCANCODE_RALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_UP, 0x48},         {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_LEFT, 0x4B},   {SDL_SCANCODE_KP_4, 0x4B},       {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_6, 0x4D},   {SDL_SCANCODE_DOWN, 0x50},       {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_P, KeyP},      {SDL_SCANCODE_RETURN, KeyEnter}, {SDL_SCANCODE_KP_ENTER, KeyEnter},
    {SDL_SCANCODE_M, KeyM},
};

bool IsModifier(SDL_Scancode key) {
    return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) ||
           key == SDL_SCANCODE_CAPSLOCK || key == SDL_SCANCODE_NUMLOCKCLEAR ||
           key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

void CopyRows(const uint32_t* page, int firstRow, int lastRow) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!surface) return;
    lastRow = std::min(lastRow, surface->h - 1);
    const int width = std::min(surface->w, ScreenWidth);
    if (firstRow > lastRow || width <= 0) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const uint32_t format = surface->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        for (int row = firstRow; row <= lastRow; ++row) {
            std::memcpy(pixels + size_t(row) * surface->pitch, page + size_t(row) * ScreenWidth,
                        size_t(width) * 4);
        }
    } else {
        SDL_ConvertPixels(width, lastRow - firstRow + 1, SDL_PIXELFORMAT_ARGB8888,
                          page + size_t(firstRow) * ScreenWidth, ScreenPitch, format,
                          pixels + size_t(firstRow) * surface->pitch, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect rect{0, firstRow, width, lastRow - firstRow + 1};
    SDL_UpdateWindowSurfaceRects(Window, &rect, 1);
}

}  // namespace

bool BackendOpenWindow(int width, int height, const std::string& caption) {
    // Ctrl+C and kill keep their ordinary meaning, and a close request must
    // not end the program on its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "isoblocks: no window: %s\n", SDL_GetError());
        return false;
    }
    Window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, SDL_WINDOW_SHOWN);
    if (!Window) {
        std::fprintf(stderr, "isoblocks: no window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    WindowActive = (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return true;
}

void BackendCloseWindow() {
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow) {
    LastPage = page;
    CopyRows(page, firstRow, lastRow);
}

void BackendPumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    WindowActive = true;
                    ScreenActivationChanged();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    WindowActive = false;
                    ScreenActivationChanged();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    ScreenKeyPressed();  // the close button only ends a pending key wait
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (LastPage) CopyRows(LastPage, 0, ScreenHeight - 1);
                    break;
                default:
                    break;
            }
        } else if (event.type == SDL_KEYDOWN) {
            // Alt and F10 go no further than here, so no window menu opens.
            if (!IsModifier(event.key.keysym.scancode)) ScreenKeyPressed();
        } else if (event.type == SDL_QUIT) {
            ScreenKeyPressed();
        }
    }
}

bool BackendWindowActive() {
    return WindowActive;
}

void BackendReadKeys(uint8_t states[128]) {
    const Uint8* keyboard = SDL_GetKeyboardState(nullptr);
    for (const KeyMapping& mapping : KeyMap) states[mapping.scancode] = 0;
    for (const KeyMapping& mapping : KeyMap) {
        if (keyboard[mapping.key]) states[mapping.scancode] = 1;
    }
}

double ClockSeconds() {
    // The performance counter counts from the system's start; without one,
    // the millisecond tick count serves for the rest of the run.
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    if (frequency == 0) return double(SDL_GetTicks64()) * 0.001;
    return double(SDL_GetPerformanceCounter()) / double(frequency);
}
