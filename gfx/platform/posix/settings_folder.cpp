// The settings folder on POSIX systems: the XDG base directory for
// configuration, else ~/.config (gfx/platform/platform.h).
#include <cstdlib>
#include <string>

#include "gfx/platform/platform.h"

std::string SettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/isoblocks/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/isoblocks/";
    return std::string();
}
