// The game's sound effects: loading, playing and muting.
#include "game/sounds.h"

#include <string>

#include "game/assets.h"
#include "gfx/platform/audio.h"
#include "gfx/platform/platform.h"

// Indexed by SoundEffect. Static storage starts the numbers at 0, and they stay 0 when OpenAudio
// fails, since LoadSoundEffects then returns before its loop.
int32_t EffectSounds[SoundEffectCount];
int32_t SoundMuted;

namespace {

// File names under data/sounds/, in SoundEffect order.
constexpr const char* EffectFiles[SoundEffectCount] = {
    "turn.wav",        "drop.wav",  "land.wav",      "clear.wav",
    "group_clear.wav", "climb.wav", "game_over.wav",
};

// Why an effect is silent, for its line.
const char* LoadFailure(SoundLoadStatus status) {
    // There is no default case: SoundLoaded, or a value outside the enum, falls through to the
    // last return.
    switch (status) {
        case SoundLoaded:
            break;
        case SoundDeviceClosed:
            return "no sound device";
        case SoundSlotsFull:
            return "no room for more sounds";
        case SoundFileUnreadable:
            return "missing or unreadable";
        case SoundNotDecoded:
            return "not a playable WAV file";
    }
    return "unknown reason";
}

}  // namespace

void LoadSoundEffects() {
    std::string reason;
    if (!OpenAudio(&reason)) {
        PrintLine("No sound (" + reason + "): playing without sound");
        return;
    }
    const std::string folder = DataFolder() + "sounds/";
    for (int32_t effect = 0; effect < SoundEffectCount; ++effect) {
        const std::string path = folder + EffectFiles[effect];
        const SoundLoadStatus status = LoadSound(path, &EffectSounds[effect]);
        // A failed effect costs only itself: the loop goes on to the remaining files.
        if (status != SoundLoaded)
            PrintLine("Sound not loaded (" + std::string(LoadFailure(status)) + "): " + path);
    }
}

void PlayEffect(SoundEffect effect) {
    // Mute is tested only as an effect starts, so ToggleMute does not cut off one already playing.
    if (SoundMuted == 0) PlaySound(EffectSounds[effect]);
}

void ToggleMute() {
    SoundMuted = SoundMuted != 0 ? 0 : -1;
}

void FreeSoundEffects() {
    CloseAudio();
    // CloseAudio drops the loaded sounds, so the old numbers must go too; PlayEffect would
    // otherwise pass on numbers that no longer name them.
    for (int32_t& sound : EffectSounds) sound = 0;
}
