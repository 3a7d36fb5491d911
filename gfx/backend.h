// gfx/backend.h — what a window backend provides to the shared screen code.
//
// The shared half of the platform layer (gfx/screen.cpp) owns the ScreenPage,
// the lock and the Presenter loop; a backend (gfx/platform_sdl.cpp or
// gfx/platform_headless.cpp) implements these hooks and ClockSeconds. The
// hooks run on the Presenter thread; all but BackendOpenWindow,
// BackendCloseWindow and BackendShowFrame run with the screen lock held. No
// backend type appears here.
#pragma once

#include <cstdint>
#include <string>

// Presenter thread, before its loop: creates the window. False when no window
// can be made; the backend then prints one line on standard error that names
// the cause and what to do about it.
bool BackendOpenWindow(int width, int height, const std::string& caption);

// Presenter thread, after its loop: destroys the window.
void BackendCloseWindow();

// Copies rows firstRow..lastRow (inclusive) of the page into the window's
// picture. Showing it may wait for BackendShowFrame.
void BackendPresentRows(const uint32_t* page, int firstRow, int lastRow);

// Presenter thread, lock released: puts the window's picture on screen if it
// changed or the window needs repainting since the last call.
void BackendShowFrame();

// Handles pending window messages; reports activation changes with
// ScreenActivationChanged, keys that went down with ScreenKeyWentDown, queued
// key presses with ScreenKeyPressed and close requests with ScreenCloseRequested.
void BackendPumpEvents();

// True while the window is the active window.
bool BackendWindowActive();

// Fills states[scancode] with 1 for every set-1 scancode whose key is down.
void BackendReadKeys(uint8_t states[128]);

// Called by backends from BackendPumpEvents (lock held).
void ScreenActivationChanged();        // clears every key state
void ScreenKeyWentDown(int scancode);  // shows the key down from the next key refresh on
void ScreenKeyPressed();               // sets the key-pressed flag
void ScreenCloseRequested();           // queues a close request and a key press

// For backends whose window is driven from the game's thread (the headless
// one): the same updates, taking the screen lock unless the program holds it.
void ScreenRefreshKeysNow();  // re-reads the keys (or clears them while inactive)
void ScreenKeyWentDownNow(int scancode);
void ScreenQueueKeyPressNow();  // sets the key-pressed flag
void ScreenCloseRequestedNow();
void ScreenPresentNow();  // copies the changed rows to the window at once

// Full path of the running executable, or empty when the system cannot say.
std::string ExecutablePath();
