// Starting the window and the sound from the settings, shared by the build
// that keeps a settings file (settings.cpp) and the page's (settings_unkept.cpp).
#include "game/options.h"
#include "game/settings.h"
#include "game/sounds.h"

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
}
