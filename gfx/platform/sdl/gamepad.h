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
//
// For the SDL backend (gfx/platform/sdl/window.cpp) and its test only: SDL types
// appear here. Every call runs on the Presenter thread, which owns the window
// and SDL's event queue; those taking events or reading keys run with the
// screen lock held.
#pragma once

#include <SDL.h>

#include <cstdint>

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
