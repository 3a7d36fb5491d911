// gfx/platform/sdl/sound_messages.h — the messages of the sound system beneath
// SDL, for the SDL sound backend (gfx/platform/sdl/audio.cpp).
//
// ALSA, which SDL tries on Linux, prints its own errors on standard error
// (eight lines on a machine without a sound card). Its printer is replaced
// (gfx/platform/sdl/sound_messages_alsa.cpp): the first message goes into the
// reason OpenAudio gives, the rest nowhere, so the game's own "No sound" line
// is the only one. Windows' sound systems print nothing; their reasons come
// through SDL's own error (gfx/platform/sdl/sound_messages_none.cpp).
#pragma once

#include <string>

// Starts (true) or stops keeping the first message, around the opening of the
// device; starting forgets the last one.
void KeepSoundSystemMessages(bool keep);

// "; ALSA: <first message>" while one was kept, else empty.
std::string SoundSystemMessage();
