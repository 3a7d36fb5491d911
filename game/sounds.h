// game/sounds.h — the game's sound effects and the mute switch.
//
// Each effect is a WAV file under data/sounds/, made by the art generator and
// loaded once at start-up. The rules start an effect in the step where its
// cause happens, so it sounds on that frame; M mutes and unmutes them all.
//
// Failure rule: sound is never needed. Without a sound device the game prints
// one line and plays silently; an effect whose file cannot be loaded is silent
// and named in one line.
//
// Depends on: gfx/platform/audio.h, gfx/platform/platform.h (PrintLine), game/assets.h
// (DataFolder).
#pragma once

#include <cstdint>

enum SoundEffect : int32_t {
    SoundTurn,        // a block turned
    SoundDrop,        // a block dropped
    SoundLand,        // a block landed
    SoundLineClear,   // a pass cleared full lines
    SoundGroupClear,  // a pass cleared a single-colour group: brighter
    SoundClimb,       // the player's entry climbed a row of the table
    SoundGameOver,    // a block came down on occupied cells
    SoundEffectCount
};

extern int32_t EffectSounds[SoundEffectCount];  // sound numbers of the effects; 0 when silent
extern int32_t SoundMuted;                      // -1 while the effects are muted

// Opens the sound device and loads the effects from DataFolder() + "sounds/";
// without a device, one line says so and the game stays silent. Called by
// InitProgram once the window is open.
void LoadSoundEffects();
// Starts an effect unless muted; returns at once.
void PlayEffect(SoundEffect effect);
// M: mutes the effects, or unmutes them.
void ToggleMute();
// Exit handler: stops the sound and closes the device.
void FreeSoundEffects();
