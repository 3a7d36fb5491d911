// Shared set-up of the pause, play-again and sound tests: the rules fixture
// with the keys P, Enter and M up, the game unpaused and unmuted, the sound
// effects loaded from the committed data/sounds/ on the headless sound
// backend, and frames run on the controlled clock.
#pragma once

#include <vector>

#include "game/assets.h"
#include "game/session.h"
#include "game/sounds.h"
#include "gfx/platform/headless/headless_audio.h"
#include "rules_fixture.h"

namespace rulestest {

constexpr int SessionKeys[] = {KeyP, KeyEnter, KeyM};

class SessionTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        for (int key : SessionKeys) SetHeadlessKey(key, false);
        SoundMuted = 0;  // the player's setting, which a new game leaves alone
        GameDataDirectory = ISOBLOCKS_SOURCE_DIR "/data/";
        LoadSoundEffects();
        TakePlayedSounds();
    }
    void TearDown() override {
        for (int key : SessionKeys) SetHeadlessKey(key, false);
        FreeSoundEffects();
        GameDataDirectory.clear();
        RulesTest::TearDown();
    }
    // One frame (or paused step) whose clock advances by seconds.
    static void Frame(double seconds, const FrameHooks& hooks = {}) {
        AdvanceHeadlessClock(seconds);
        RunFrame(hooks);
    }
    // Puts a key down for one frame and up again for the next.
    static void Tap(int key, double seconds = 0.02) {
        SetHeadlessKey(key, true);
        Frame(seconds);
        SetHeadlessKey(key, false);
        Frame(seconds);
    }
};

// The effects started since the last look, by effect.
inline std::vector<SoundEffect> EffectsPlayed() {
    std::vector<SoundEffect> effects;
    for (int sound : TakePlayedSounds())
        for (int32_t effect = 0; effect < SoundEffectCount; ++effect)
            if (EffectSounds[effect] == sound) effects.push_back(SoundEffect(effect));
    return effects;
}

}  // namespace rulestest
