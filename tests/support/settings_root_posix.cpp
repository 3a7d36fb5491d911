// The settings folder of a test on POSIX systems: XDG_CONFIG_HOME.
#include <cstdlib>
#include <string>

#include "support/settings_root.h"

namespace {

bool Saved;              // XDG_CONFIG_HOME was set
std::string SavedValue;  // and said this

}  // namespace

void SetSettingsRoot(const std::string& root) {
    const char* value = std::getenv("XDG_CONFIG_HOME");
    Saved = value != nullptr;
    SavedValue = value ? value : "";
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
}

void RestoreSettingsRoot() {
    if (Saved)
        setenv("XDG_CONFIG_HOME", SavedValue.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
