// The game's sound effects: loading, playing and muting.
#include "game/sounds.h"

#include <string>

#include "game/assets.h"
#include "gfx/audio.h"
#include "gfx/platform.h"

int32_t EffectSounds[SoundEffectCount];
int32_t SoundMuted;

namespace {

// File names under data/sounds/, in SoundEffect order.
constexpr const char* EffectFiles[SoundEffectCount] = {
    "turn.wav",        "drop.wav",  "land.wav",      "clear.wav",
    "group_clear.wav", "climb.wav", "game_over.wav",
};

}  // namespace

void LoadSoundEffects() {
    std::string reason;
    if (!OpenAudio(&reason)) {
        PrintLine("No sound (" + reason + "): playing without sound");
        return;
    }
    const std::string folder = DataFolder() + "sounds/";
    for (int32_t effect = 0; effect < SoundEffectCount; ++effect) {
        EffectSounds[effect] = LoadSound(folder + EffectFiles[effect]);
        if (EffectSounds[effect] == 0)
            PrintLine("Missing or unreadable sound: " + folder + EffectFiles[effect]);
    }
}

void PlayEffect(SoundEffect effect) {
    if (SoundMuted == 0) PlaySound(EffectSounds[effect]);
}

void ToggleMute() {
    SoundMuted = SoundMuted != 0 ? 0 : -1;
}

void FreeSoundEffects() {
    CloseAudio();
    for (int32_t& sound : EffectSounds) sound = 0;
}
