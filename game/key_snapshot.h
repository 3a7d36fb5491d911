// game/key_snapshot.h — the keys and frame lengths the rules see: live,
// recorded (--record) or played back (--replay).
//
// In an ordinary game the rules ask KeyHeld (gfx/platform/platform.h) directly and
// FrameDelta is the clock's, exactly as without this module. A recorded game
// is reproduced frame for frame when the rules get the same key answers and
// the same FrameDelta at the same points, so while recording or playing back:
//
// - Looks. The game looks at its keys at fixed points: at the start of every
//   step of the main loop (a frame or a paused step, BeginKeyStep) and at
//   every poll of the wait at the game-over message (LookAtKeys). Each look
//   takes one snapshot of the keys the game reads, and GameKeyHeld answers
//   from that snapshot until the next look. A recording holds one line per
//   look with the keys that changed since the one before; playing back, the
//   snapshot is made from those lines instead of the keyboard.
// - Frame length. After UpdateFrameTiming measured the frame, TakeFrameLength
//   cuts FrameDelta to whole microseconds and records that; playing back, it
//   sets FrameDelta from the recording. Both compute the value the same way
//   (microseconds / 1e6), so the two games see bit-identical lengths.
// - Seed. The recording starts with the generator's seed (Options.seed, or the
//   clock's whole seconds when none was given).
//
// Nothing else the rules read depends on the clock or the keyboard. The
// format is described in game/recording.h. Playing back, Esc on the real
// keyboard, or the end of the recording, stops the game as Esc does. The
// recording is flushed to its file at least once a second, so a game killed
// loses at most the last second; a recording cut short plays back to its last
// whole line, with one line saying so. Played back headless (the shot tool),
// the waits between looks take no time (PauseBetweenLooks).
//
// Failure rule: StartKeySource refuses a recording it cannot read or a file
// it cannot create with one line on standard error. A write that fails later
// is reported at once, in one line; the game goes on unrecorded and the
// program ends with 1 (RecordingFailed). A played-back game that no longer
// follows its recording (another build's rules) stops with one line naming
// the recording's line.
//
// Depends on: game/recording.h, game/options.h, gfx/platform/platform.h, sprite/engine.h.
#pragma once

#include <cstdint>
#include <string>

#include "game/recording.h"

enum KeySource : int32_t { KeysLive, KeysRecording, KeysPlayback };
extern int32_t KeySourceMode;  // KeysLive unless --record or --replay started one

// What the rules ask about a key (Esc, the arrows, Alt, Space, P, M, Enter):
// -1 while down. Live: KeyHeld. Otherwise: the snapshot of the last look.
int GameKeyHeld(int scancode);

// At the start of every step of the main loop (RunFrame).
void BeginKeyStep();
// At every poll of a wait inside a step (the game-over message).
void LookAtKeys();
// Right after UpdateFrameTiming, before anything uses the new FrameDelta.
void TakeFrameLength();

// Called by InitProgram before anything opens: starts recording into
// Options.recordPath (fixing Options.seed first) or reads Options.replayPath
// and sets Options.seed from it. False, with the reason printed, when the
// file cannot be written or read.
bool StartKeySource();

// Plays back a recording already read, headless (the shot tool; StartKeySource
// plays the game's --replay in the window).
void StartPlayback(Recording recording);

// True while a recording plays back in the game's window (--replay).
bool PlaybackInWindow();

// Between two looks of a wait (the pause, the game-over message): sleeps for
// `milliseconds`, but not while a recording plays back headless, where nobody
// waits and the recorded looks follow at once.
void PauseBetweenLooks(int milliseconds);

// True once a write of the recording failed (reported then): the program's
// exit code is 1.
bool RecordingFailed();

// Back to the keyboard, the recording played back (if any) forgotten: the
// start of a scripted replay after a recorded one in the same process.
void UseLiveKeys();

// Playing back: the recorded length of the frame just run, in seconds, or 0
// when live or recording. The window's replay sleeps by it (game/pacing.h).
double PlaybackFrameSeconds();

// Exit handler, and called by the entry before the program ends: ends the
// recording with its last line and closes the file (a failure of either is
// reported as a failed write). Does nothing once done.
void FinishRecording();
