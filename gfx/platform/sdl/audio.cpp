// The sound backend for the game, on the SDL2 mixing library. Sounds are
// decoded once at load time into the device's format; the library mixes them
// on SDL's audio thread. SDL types stay in this file.
//
// The sound system beneath SDL may print messages of its own while the
// device opens; gfx/platform/sdl/sound_messages.h keeps them out of the
// terminal and adds the first to the reason OpenAudio gives.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "gfx/platform/audio.h"
#include "gfx/platform/sdl/sound_messages.h"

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

}  // namespace

bool OpenAudio(std::string* reason) {
    if (AudioOpen) return true;
    // Starting SDL's sound also starts its event subsystem, which unless told
    // otherwise turns SIGINT and SIGTERM into quit events that nothing reads.
    // The game's window has already said no (gfx/platform/sdl/window.cpp); a program
    // that plays sound beside the headless window says it here, so Ctrl+C and
    // kill keep working.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    KeepSoundSystemMessages(true);
    if (!AudioStarted) AudioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    bool opened = AudioStarted;
    if (!opened) {
        *reason = SDL_GetError() + SoundSystemMessage();
    } else if (Mix_OpenAudio(MixRate, AUDIO_S16SYS, MixChannels, MixBufferSamples) != 0) {
        *reason = Mix_GetError() + SoundSystemMessage();
        opened = false;
    }
    KeepSoundSystemMessages(false);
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
