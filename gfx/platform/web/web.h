// gfx/platform/web/web.h — what the web backend offers the browser's entry point.
//
// In a page there is one thread, and the browser drives it: the entry point
// (game/main_web.cpp) runs one frame per display refresh from the browser's
// main loop, and the web backend (gfx/platform/web/window.cpp) has no Presenter.
// Instead the entry begins each frame with BeginWebFrame and ends it with
// EndWebFrame, and every wait of the program (SleepMilliseconds) presents and
// reads the keys too, so a message drawn before a wait shows and the keys
// pressed in it count.
//
// The game's keys come from three sources, all held as the keyboard's are:
// the keyboard (arrows, Alt, Space, Enter and Esc by position, P and M by the
// letter printed on the key), the page's own buttons (the touch controls of
// web/index.html, through PageHoldKey below) and gamepads with the standard
// layout (gfx/platform/web/gamepad.cpp, the desktop's mapping).
// Only executables linked with gfx/platform/web/window.cpp may call these.
#pragma once

#include <cstdint>
#include <string>

// Where the game stands, as the page shows it: playing (or paused), the
// game-over message waiting for Esc or Enter, or ended (Esc), waiting for
// Play again.
enum class PageGameState { Playing, GameOver, Ended };

// Reads the gamepads, then refreshes the key states from every source, so
// the frame acts on the keys of this very refresh of the display. Called by
// the web entry before each frame.
void BeginWebFrame();

// Copies the changed rows of the ScreenPage to the canvas. Called by the web
// entry after each frame.
void EndWebFrame();

// True while the page is visible and its window has the keyboard focus, and
// has been since the last EndWebFrame (a hidden page gets no frames, so the
// frame after it learns that it was hidden). The focus moving between the
// page's own elements (the canvas, a button) does not count. The web entry
// pauses the game when not.
bool PageActive();

// Tells the page where the game stands and whether the sound is muted, as
// Module.onGameState(state, muted) with state "playing", "over" or "ended":
// the page shows Play again and its message from it. While the game is over
// or ended a gamepad's Start means Enter (play again) instead of P. Called by
// the web entry whenever either changes.
void ShowPageGameState(PageGameState state, bool muted);

// Publishes the frame rate the game measured (frames per second) to the page,
// as Module.framesPerSecond, and the time of the first frame after navigation
// (milliseconds) as Module.firstFrameMs. Called by the web entry after each frame.
void ReportFrameRate(double framesPerSecond);

// The value of a setting the browser keeps for the page (localStorage, under
// "isoblocks." + name), or empty when there is none or the browser keeps
// nothing for this page (storage switched off, a sandboxed frame).
std::string ReadPageSetting(const char* name);
// Keeps the value under that name; does nothing where the browser keeps nothing.
void WritePageSetting(const char* name, const std::string& value);

// The value of the parameter `name` in the page's address (?seed=7), or empty.
std::string PageParameter(const char* name);

// ---------------------------------------------------------------------------
// Between the files of the web backend only.

// Lets the page's sound start: browsers keep an audio context suspended
// until the user has pressed a key or touched the page. Called by the key
// handler of gfx/platform/web/window.cpp on every key press and by the page's
// touch controls; defined in gfx/platform/web/audio.cpp.
void ResumeWebAudio();

// True while the game is over or ended (ShowPageGameState), when a pad's
// Start plays again. Defined in gfx/platform/web/window.cpp.
bool PageAwaitsPlayAgain();

// Reads every pad with the standard layout (navigator.getGamepads): a button
// or stick direction that went down since the last reading is shown down
// until the game has seen it and queues a key press, as a key does; a pad
// plugged in while the page runs is read from then on. Tells the page a pad
// was used (Module.onGamepadUsed). Called by BeginWebFrame and after every wait.
void ReadWebGamepads();

// Sets states[scancode] to 1 for every key a pad holds down; clears nothing.
// Called by BackendReadKeys.
void AddWebGamepadKeys(uint8_t states[128]);
