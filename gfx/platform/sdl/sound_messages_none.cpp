// A sound system that prints nothing of its own (Windows' WASAPI and
// DirectSound): SDL's error is the whole reason (gfx/platform/sdl/sound_messages.h).
#include <string>

#include "gfx/platform/sdl/sound_messages.h"

void KeepSoundSystemMessages(bool) {}

std::string SoundSystemMessage() {
    return std::string();
}
