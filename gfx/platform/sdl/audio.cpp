// The sound backend for the game, on the SDL2 mixing library. Sounds are
// decoded once at load time into the device's format; the library mixes them
// on SDL's audio thread. SDL types stay in this file.
//
// ALSA, which SDL tries on Linux, prints its own errors on standard error
// (eight lines on a machine without a sound card). Its printer is replaced
// here: the first message goes into the reason OpenAudio gives, the rest
// nowhere, so the game's own "No sound" line is the only one.
#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "gfx/platform/audio.h"

namespace {

constexpr int MixRate = 22050;         // samples per second, the rate of the effect files
constexpr int MixChannels = 2;         // stereo device; the mono effects play on both sides
constexpr int MixBufferSamples = 512;  // about 23 ms: short, so an effect starts with its cause
constexpr int Voices = 8;              // effects that can sound at once
constexpr int MaxSounds = 16;

bool AudioOpen;
// SDL's sound is started, with a device (AudioOpen) or without one. Started
// without, it stays so until CloseAudio: stopping it at once would wait for
// the ALSA driver's device watch to wake (up to 100 ms), which belongs to the
// end of the program rather than to its start.
bool AudioStarted;
Mix_Chunk* Sounds[MaxSounds + 1];  // index = sound number; 0 unused
int SoundCount;
int VolumePercent = 100;  // SetSoundVolume's last word

std::mutex AlsaMessageLock;  // ALSA may report from SDL's audio thread too
std::string AlsaMessage;     // ALSA's first message while OpenAudio runs
bool KeepingAlsaMessage;     // OpenAudio is running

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

void KeepAlsaMessages(bool keep) {
    std::lock_guard<std::mutex> guard(AlsaMessageLock);
    KeepingAlsaMessage = keep;
    AlsaMessage.clear();
}

// The reason SDL or the mixer gave, with ALSA's first message when it had one.
std::string FailureReason(const char* reason) {
    std::lock_guard<std::mutex> guard(AlsaMessageLock);
    std::string text = reason;
    if (!AlsaMessage.empty()) text += "; ALSA: " + AlsaMessage;
    return text;
}

}  // namespace

bool OpenAudio(std::string* reason) {
    if (AudioOpen) return true;
    // Starting SDL's sound also starts its event subsystem, which unless told
    // otherwise turns SIGINT and SIGTERM into quit events that nothing reads.
    // The game's window has already said no (gfx/platform/sdl/window.cpp); a program
    // that plays sound beside the headless window says it here, so Ctrl+C and
    // kill keep working.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL loads the same libasound this backend links, so the printer set
    // here is the one ALSA uses when SDL opens the device.
    snd_lib_error_set_handler(KeepAlsaMessage);
    KeepAlsaMessages(true);
    if (!AudioStarted) AudioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    bool opened = AudioStarted;
    if (!opened) {
        *reason = FailureReason(SDL_GetError());
    } else if (Mix_OpenAudio(MixRate, AUDIO_S16SYS, MixChannels, MixBufferSamples) != 0) {
        *reason = FailureReason(Mix_GetError());
        opened = false;
    }
    KeepAlsaMessages(false);
    if (!opened) return false;
    Mix_AllocateChannels(Voices);
    AudioOpen = true;
    SetSoundVolume(VolumePercent);
    return true;
}

void CloseAudio() {
    if (AudioOpen) {
        Mix_HaltChannel(-1);
        for (int sound = 1; sound <= SoundCount; ++sound) {
            Mix_FreeChunk(Sounds[sound]);
            Sounds[sound] = nullptr;
        }
        SoundCount = 0;
        Mix_CloseAudio();
    }
    if (AudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioOpen = false;
    AudioStarted = false;
}

SoundLoadStatus LoadSound(const std::string& path, int* sound) {
    *sound = 0;
    if (!AudioOpen) return SoundDeviceClosed;
    if (SoundCount == MaxSounds) return SoundSlotsFull;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return SoundFileUnreadable;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);  // closes the file either way
    if (!chunk) return SoundNotDecoded;
    Sounds[++SoundCount] = chunk;
    *sound = SoundCount;
    return SoundLoaded;
}

void PlaySound(int sound) {
    if (!AudioOpen || sound < 1 || sound > SoundCount) return;
    Mix_PlayChannel(-1, Sounds[sound], 0);
}

void SetSoundVolume(int percent) {
    VolumePercent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // The mixer's scale is 0..MIX_MAX_VOLUME (128); every voice gets the same.
    if (AudioOpen) Mix_Volume(-1, (VolumePercent * MIX_MAX_VOLUME + 50) / 100);
}
