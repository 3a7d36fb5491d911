// gfx/platform/headless/headless_audio.h — controls of the headless sound backend, for tests.
//
// The headless backend plays nothing: it checks that each loaded file is a
// WAV file and records every sound PlaySound starts, so a test can see which
// effects a frame started. Only executables linked with
// gfx/platform/headless/audio.cpp may call these.
#pragma once

#include <string>
#include <vector>

// Whether the next OpenAudio finds a device (true at start); false makes it
// fail with a reason, as a machine without sound does.
void SetHeadlessAudioDevice(bool present);

// The sounds started since the last call, oldest first; the record is emptied.
std::vector<int> TakePlayedSounds();

// The file a sound number was loaded from, or "" for an unknown number.
std::string HeadlessSoundPath(int sound);

// The loudness SetSoundVolume was last given (100 at start).
int HeadlessSoundVolume();
