// gfx/platform/headless/headless.h — controls of the headless backend, for tests and tools.
//
// The headless backend keeps its window in memory. Its clock stands still
// until set or advanced here, and its keyboard holds exactly the keys set here,
// so a run with a given seed, frame length and key script reproduces every
// frame. Only executables linked with gfx/platform/headless/window.cpp may call these.
#pragma once

#include <cstdint>
#include <vector>

// The clock ClockSeconds returns; starts at 100 s.
void SetHeadlessClock(double seconds);
void AdvanceHeadlessClock(double seconds);

// Puts a key down or up. The key state the game reads changes at once (as if
// the Presenter had just refreshed it) while the window is active; a key going
// down also queues a key press for WaitForKey, as a real window does.
void SetHeadlessKey(int scancode, bool down);

// A key that goes down and up again before the Presenter's next refresh of the
// key states (a zero-length tap): the game sees it down from that refresh until
// a refresh after it has asked about the key. Also queues a key press.
void TapHeadlessKey(int scancode);

// Queues a close request: TakeCloseRequest answers -1 once, and a pending
// WaitForKey ends (consuming the request).
void RequestHeadlessClose();

// Makes the window active or inactive; either change clears the key states.
// Going inactive is a focus loss (TakeFocusLoss), as losing the focus or
// being minimised is for a real window.
void SetHeadlessActive(bool active);

// Runs `task` once on the Presenter thread, at its next refresh (with the
// screen lock held), as a window library calling back on that thread would.
void RunOnHeadlessPresenter(void (*task)());

// What the window shows: the rows the Presenter has copied so far.
std::vector<uint32_t> HeadlessWindowPixels();

// Steady-clock seconds of the Presenter's last refreshes (up to 4096), oldest first.
std::vector<double> HeadlessRefreshTimes();

// Number of times the Presenter has copied rows to the window.
long HeadlessPresentCount();

// Whether a gamepad counts as connected (GamepadConnected); none at start.
// The backend names the SDL backend's default keys and buttons (and a few
// more keys: X, Z, Tab) for the key table, without reading them.
void SetHeadlessGamepad(bool connected);
