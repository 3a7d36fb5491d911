// game/session.h — pause and mute: the keys around the rules.
//
// P pauses the game between two frames: the last picture stays on screen,
// dimmed, with the line "PAUSED - press P" at the top and under it the
// controls as they are bound (keys, and a connected gamepad's buttons) with
// whether the sound is muted, all above the board; and no rule runs and nothing is
// drawn until P is pressed again; the time spent paused never reaches
// FrameDelta. Esc still quits while paused. The window losing the focus
// (or being minimised) during play pauses the game the same way; only P
// resumes it. M mutes and unmutes the sound
// effects, playing or paused. Each key acts once per press.
//
// A recording played back in the window (--replay) takes its P from the
// recording; P on the real keyboard holds the replay itself (ReplayHeld), with
// the same picture, until P is pressed again or Esc stops the replay.
//
// Depends on: game/program.h (QuitRequested), game/sounds.h, game/assets.h
// (HudFont), gfx/platform/platform.h, gfx/text.h, sprite/engine.h.
#pragma once

#include <cstdint>

extern int32_t GamePaused;     // -1 while the game stands paused
extern int32_t PauseKeyLatch;  // -1 while P is held after it acted
extern int32_t MuteKeyLatch;   // -1 while M is held after it acted

// Not paused, the P and M latches open, no loss of the focus pending. The mute setting is the
// player's and outlives a game, so it is left alone. Part of ResetGameState (game/program.h).
void ResetSession();
// After HandleInput in every frame, and in every paused step: P pauses or
// resumes, M mutes or unmutes.
void HandleSessionKeys();
// Pauses the game unless it stands paused already, as P does. Called by the
// browser's entry when the page is hidden or loses the focus.
void PauseGame();
// After every frame of play: pauses the game as P does when the window has
// lost the focus since the last look. A loss while paused changes nothing,
// nor does one while a game is recorded or played back (game/key_snapshot.h).
void PauseOnFocusLoss();
// Called by the main loop before every step: true while a replay in the
// window is held by the player's P (see above); the step is then not run.
bool ReplayHeld();
// Takes the place of a frame while paused: the keys only, then a short sleep.
void RunPausedStep();
// Dims the picture on screen and writes the pause line and the list of
// controls over it, under the screen lock.
void DrawPauseScreen();
