// The settings of a build without a settings file: the browser's page, which
// has no config folder that outlives it (a reload starts from an empty file
// system). Its entry (game/main_web.cpp) keeps the one setting a page has,
// mute, in the browser's storage and starts with StartWithSettings itself;
// nothing here reads or writes, and the settings file's own functions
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
