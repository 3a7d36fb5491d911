// Starting the window and the sound from the settings, shared by the build
// that keeps a settings file (settings.cpp) and the page's (settings_unkept.cpp).
#include "game/assets.h"
#include "game/options.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "gfx/platform/audio.h"

void StartWithSettings(const GameSettings& kept) {
    GameSettings start = kept;
    if (Options.window != WindowFromSettings)
        start.window.fullScreen = Options.window == WindowFullScreen;
    if (Options.mute != 0) start.mute = -1;
    if (Options.fpsLimit == PacingFromSettings) {
        Options.fpsLimit = kept.fpsLimit;
        Options.vsync = kept.vsync;
    }
    SetStartWindowShape(start.window);
    SoundMuted = start.mute;
    ShowColourSymbols(Options.symbols != 0 || start.symbols);
    SetSoundVolume(Options.volume >= 0 ? Options.volume : start.volume);
}
