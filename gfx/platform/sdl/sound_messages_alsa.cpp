// ALSA's error printer replaced while the SDL sound backend opens the device
// (gfx/platform/sdl/sound_messages.h).
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "gfx/platform/sdl/sound_messages.h"

namespace {

std::mutex AlsaMessageLock;  // ALSA may report from SDL's audio thread too
std::string AlsaMessage;     // ALSA's first message while the device opens
bool KeepingAlsaMessage;     // the device is being opened

// ALSA's error printer: keeps the first message while the device is being
// opened and drops every message, so none reaches the terminal.
void KeepAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int error,
                     const char* format, ...) {
    std::lock_guard<std::mutex> guard(AlsaMessageLock);
    if (!KeepingAlsaMessage || !AlsaMessage.empty()) return;
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    AlsaMessage = text;
    if (error != 0) AlsaMessage += std::string(": ") + snd_strerror(error);
}

}  // namespace

void KeepSoundSystemMessages(bool keep) {
    // SDL loads the same libasound this backend links, so the printer set
    // here is the one ALSA uses when SDL opens the device.
    if (keep) snd_lib_error_set_handler(KeepAlsaMessage);
    std::lock_guard<std::mutex> guard(AlsaMessageLock);
    KeepingAlsaMessage = keep;
    if (keep) AlsaMessage.clear();
}

std::string SoundSystemMessage() {
    std::lock_guard<std::mutex> guard(AlsaMessageLock);
    return AlsaMessage.empty() ? std::string() : "; ALSA: " + AlsaMessage;
}
