// The settings of a build that keeps none: the browser's page, which has no
// config folder that outlives it (a reload starts from an empty file system).
// The game starts with the defaults and whatever the entry set in Options,
// and nothing is read or written; the settings file's own functions
// (ParseSettings, LoadSettings, ...) are not part of this build.
#include "game/controls.h"
#include "game/settings.h"

std::string SettingsPath() {
    return std::string();
}

void StartSettings() {
    StartWithSettings(DefaultSettings);
    std::vector<std::string> unused;  // the defaults bind every key
    ApplyControlChoices(DefaultControlChoices(), &unused);
}

void KeepSettingsCurrent() {}

void SaveSettingsAtExit() {}
