// gfx/platform/audio.h — short sound effects beside the picture.
//
// The sound half of the platform layer. The build picks the backend with the
// window backend: sdl/audio.cpp plays WAV files through the mixing library on
// the system's sound device, web/audio.cpp plays them through the
// browser's WebAudio once the player has pressed a key (browsers start sound
// only after a gesture), and headless/audio.cpp plays nothing but
// records every sound started, for tests (headless/headless_audio.h).
//
// Failure rule: the game never needs sound. OpenAudio reports a missing or
// unusable device as a reason and leaves every later call doing nothing; a
// sound that cannot be loaded gets number 0, which PlaySound ignores, and its
// load says why.
//
// Threads: the game's thread makes every call. Mixing runs on the sound
// library's own thread, which takes no lock of the screen and never waits on a
// frame; PlaySound only hands the sound over and returns.
#pragma once

#include <string>

// Opens the sound device. Called once at start-up, after OpenScreen has
// returned with the window set up (the Presenter then only services it, and
// the window library's shared set-up is done). False, with the reason in
// *reason, when there is no device or it cannot be opened.
bool OpenAudio(std::string* reason);

// Stops every sound, releases the loaded sounds and closes the device. Exit
// handler; does nothing when the device is not open (beyond stopping what a
// failed OpenAudio left started: the SDL half keeps its sound system started
// after a failed open until here, so the failure costs the start-up no wait). It must run before
// the screen closes (EndProgram runs the handlers first): SDL starts and stops its subsystems
// through counts and an event subsystem they share, with no lock, and the window's half does that
// on the Presenter thread while the sound's does it on the game's. The sound's life therefore lies
// inside the window's, opened after OpenScreen has returned and closed before CloseScreen begins,
// so the two never change SDL's shared state at once.
void CloseAudio();

// What became of a sound LoadSound was asked to load.
enum SoundLoadStatus : int {
    SoundLoaded,          // *sound holds its number
    SoundDeviceClosed,    // no sound device is open
    SoundSlotsFull,       // the backend already holds as many sounds as it can
    SoundFileUnreadable,  // the file is missing or cannot be opened
    SoundNotDecoded,      // the file was opened but is not a WAV file the backend can play
};

// Loads a WAV file; *sound becomes its sound number (1 and up) when loaded,
// else 0, which PlaySound ignores.
SoundLoadStatus LoadSound(const std::string& path, int* sound);

// Starts a loaded sound on a free channel and returns at once; a sound already
// playing goes on. Does nothing for sound 0 or when every channel is busy.
void PlaySound(int sound);

// Sets the loudness of every sound, playing or started later: 0 (silent) to
// 100 (as the files have it). Kept when the device is not open and applied
// when it opens.
void SetSoundVolume(int percent);
