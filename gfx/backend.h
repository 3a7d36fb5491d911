// gfx/backend.h — what a window backend provides to the shared screen code.
//
// The shared half of the platform layer (gfx/screen.cpp) owns the ScreenPage,
// the lock and the Presenter loop; a backend (gfx/platform_sdl.cpp or
// gfx/platform_headless.cpp) implements these hooks and ClockSeconds. All hooks
// except BackendOpenWindow and BackendCloseWindow run on the Presenter thread
// with the screen lock held. No backend type appears here.
#pragma once

#include <cstdint>
#include <string>

// Presenter thread, before its loop: creates the window. False when no window can be made.
bool BackendOpenWindow(int width, int height, const std::string& caption);

// Presenter thread, after its loop: destroys the window.
void BackendCloseWindow();

// Copies rows firstRow..lastRow (inclusive) of the page to the window.
void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow);

// Handles pending window messages; reports activation changes with
// ScreenActivationChanged and queued key presses or close requests with
// ScreenKeyPressed.
void BackendPumpEvents();

// True while the window is the active window.
bool BackendWindowActive();

// Fills states[scancode] with 1 for every set-1 scancode whose key is down.
void BackendReadKeys(uint8_t states[128]);

// Called by backends from BackendPumpEvents (lock held).
void ScreenActivationChanged();  // clears every key state
void ScreenKeyPressed();         // sets the key-pressed flag

// For backends whose window is driven from the game's thread (the headless
// one): the same updates, taking the screen lock unless the program holds it.
void ScreenRefreshKeysNow();    // re-reads the keys (or clears them while inactive)
void ScreenQueueKeyPressNow();  // sets the key-pressed flag
void ScreenPresentNow();        // copies the changed rows to the window at once
