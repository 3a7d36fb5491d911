// tests/support/settings_root.h — the platform's settings folder pointed at a
// test's own: SettingsFolder (gfx/platform/platform.h) then answers
// <root>/isoblocks/. By XDG_CONFIG_HOME on POSIX systems, by APPDATA on
// Windows (tests/support/settings_root_posix.cpp, settings_root_windows.cpp).
#pragma once

#include <string>

// Points the settings folder into root (an absolute UTF-8 path), keeping what
// the environment said before.
void SetSettingsRoot(const std::string& root);

// Gives the environment back what SetSettingsRoot found.
void RestoreSettingsRoot();
