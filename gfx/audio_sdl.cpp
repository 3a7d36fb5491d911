// The sound backend for the game, on the SDL2 mixing library. Sounds are
// decoded once at load time into the device's format; the library mixes them
// on SDL's audio thread. SDL types stay in this file.
#include <SDL.h>
#include <SDL_mixer.h>

#include "gfx/audio.h"

namespace {

constexpr int MixRate = 22050;         // samples per second, the rate of the effect files
constexpr int MixChannels = 2;         // stereo device; the mono effects play on both sides
constexpr int MixBufferSamples = 512;  // about 23 ms: short, so an effect starts with its cause
constexpr int Voices = 8;              // effects that can sound at once
constexpr int MaxSounds = 16;

bool AudioOpen;
Mix_Chunk* Sounds[MaxSounds + 1];  // index = sound number; 0 unused
int SoundCount;

}  // namespace

bool OpenAudio(std::string* reason) {
    if (AudioOpen) return true;
    // The first SDL set-up would otherwise turn SIGINT and SIGTERM into quit
    // events, which the game does not read: Ctrl+C and kill must keep working.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(MixRate, AUDIO_S16SYS, MixChannels, MixBufferSamples) != 0) {
        *reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Voices);
    AudioOpen = true;
    return true;
}

void CloseAudio() {
    if (!AudioOpen) return;
    Mix_HaltChannel(-1);
    for (int sound = 1; sound <= SoundCount; ++sound) {
        Mix_FreeChunk(Sounds[sound]);
        Sounds[sound] = nullptr;
    }
    SoundCount = 0;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioOpen = false;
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
