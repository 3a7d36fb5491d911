// gfx/platform/sdl/gamepad.h — gamepads in the SDL backend: the controls of SDL's game
// controller interface counted as the game's keys, so the game reads a pad
// through KeyHeld and its hold rules like the keyboard beside it.
//
//   d-pad and left stick   the arrow keys (a stick pushed past half way; a
//                          diagonal push holds two arrows, as two keys do)
//   A                      Alt (turn)
//   B, X                   Space (drop)
//   Start                  P (pause)
//   Back                   Esc (quit)
// The buttons are the defaults: the player may bind others ([gamepad] in the
// settings, gfx/platform/key_bindings.cpp); the stick always moves.
//
// For the SDL backend (gfx/platform/sdl/window.cpp) and its test only: SDL types
// appear here. Every call runs on the Presenter thread, which owns the window
// and SDL's event queue; those taking events or reading keys run with the
// screen lock held.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "gfx/platform/backend.h"

// Starts SDL's game controller subsystem and opens every pad plugged in.
// False when the subsystem cannot start: the game then plays with the
// keyboard alone. Called by BackendOpenWindow after the video has started.
bool OpenGamepads();

// Closes the open pads and stops the subsystem. Called by BackendCloseWindow.
void CloseGamepads();

// Takes a controller event from the window's event loop: a pad plugged in
// (opened) or pulled out (closed), and buttons and stick directions that went
// down (ScreenKeyWentDown, so a press between two key refreshes is seen, and
// ScreenKeyPressed for WaitForKey). False, doing nothing, for other events.
bool HandleGamepadEvent(const SDL_Event& event);

// Sets states[scancode] to 1 for every key an open pad holds down; clears
// nothing, so the keyboard's keys stay. Called by BackendReadKeys.
void ReadGamepadKeys(uint8_t states[128]);

// The id of SDL's controller button with this name ("a", "dpup"), or -1.
int GamepadButtonId(const std::string& name);
// SDL's name of a controller button by its id.
std::string GamepadButtonName(int id);
// The buttons bound at start; sets *count.
const ControlDefault* DefaultGamepadButtons(int* count);

// True while at least one pad is open; from any thread.
bool AnyGamepadOpen();

// True once a button bound to full screen went down since the last call,
// which the window then switches as F11 does. Presenter thread.
bool TakeGamepadFullScreen();
